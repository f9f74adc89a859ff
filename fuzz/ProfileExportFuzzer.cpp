// libFuzzer target for a profile export file, imported as the button page's import does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "ProfileUse.h"
#include "config/ProfileState.h"

using namespace orbeko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietNotifier notifier;
  ProfileState state(fuzz::TempFolder() + "/export", notifier);
  const std::string path = fuzz::WriteInput("import.kprofile", data, size);
  std::string message;
  if (!state.ImportProfile(path, message)) {
    // A refused file changes nothing.
    fuzz::Check(state.current().magic == kProfileMagic);
    return 0;
  }
  fuzz::Check(!message.empty());
  fuzz::Check(std::memcmp(&state.current(), data, std::min(size, sizeof(ProfileConfig))) == 0);
  fuzz::UseProfile(state.current(), state.buttonMacroTable());
  return 0;
}
