// libFuzzer target for a profile file (Profile<n>.cfg): read as the program reads it when it switches to
// the profile, then shown and written to the emulated mouse.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "ProfileUse.h"
#include "config/ProfileState.h"

using namespace orbeko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = fuzz::TempFolder() + "/profile";
  fuzz::QuietNotifier notifier;
  ProfileState state(folder, notifier);
  const std::string path = fuzz::WriteInput("profile/Profile/Profile1.cfg", data, size);
  const int result = state.LoadProfileFile(path, false);
  fuzz::Check(result == ProfileState::kLoaded || result == ProfileState::kRejected);
  if (result != ProfileState::kLoaded) return 0;
  // A short file leaves the rest of the profile zero, a long one is cut at the profile's size.
  const std::size_t taken = std::min(size, sizeof(ProfileConfig));
  fuzz::Check(std::memcmp(&state.current(), data, taken) == 0);
  fuzz::UseProfile(state.current(), state.buttonMacroTable());
  return 0;
}
