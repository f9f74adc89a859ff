// libFuzzer target for the profile store (Profile/ConfigInfo.cfg): the start-up's choice of the current
// slot and its profile, then a switch to another slot, as the program does with what it read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "FuzzSupport.h"
#include "ProfileUse.h"
#include "config/ProfileState.h"
#include "platform/FileUtil.h"

using namespace orbeko;

namespace {

const std::string& DataFolder() {
  // The five profile files the slots point to, made once: 1 and 2 valid, 3 of another program, 4 short,
  // 5 missing, so every way a slot's profile can turn out is there to be chosen.
  static const std::string folder = [] {
    const std::string made = fuzz::TempFolder() + "/store";
    fuzz::QuietNotifier notifier;
    ProfileState state(made, notifier);
    CreateDirectories(state.ProfileFolder());
    auto profile = std::make_unique<ProfileConfig>();
    FillDefaultProfile(*profile);
    fuzz::Check(WriteFileAtomic(state.ProfilePath(0), profile.get(), sizeof(ProfileConfig)));
    profile->dpiLevels[0] = 0;  // a second, different profile
    profile->ledMode = 3;
    fuzz::Check(WriteFileAtomic(state.ProfilePath(1), profile.get(), sizeof(ProfileConfig)));
    profile->magic = ~kProfileMagic;
    fuzz::Check(WriteFileAtomic(state.ProfilePath(2), profile.get(), sizeof(ProfileConfig)));
    fuzz::Check(WriteFileAtomic(state.ProfilePath(3), &kProfileMagic, sizeof kProfileMagic));
    return made;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = DataFolder();
  fuzz::QuietNotifier notifier;
  ProfileState state(folder, notifier);
  // The profile files stay as made above: nothing the store says may rewrite them between runs.
  state.SetReadOnly(true);
  fuzz::WriteInput("store/Profile/ConfigInfo.cfg", data, size);
  state.LoadProfileStore();
  fuzz::Check(state.currentSlot() >= 0 && state.currentSlot() < kProfileCount);
  fuzz::Check(state.current().magic == kProfileMagic);
  fuzz::Check(state.SelectedProfileButtons() < (1u << kProfileCount));
  fuzz::UseProfile(state.current(), state.buttonMacroTable());

  // The slot the last input byte picks (any of the five, or one outside).
  const int slot = size ? static_cast<int>(data[size - 1] % (kProfileCount + 2)) - 1 : 0;
  const int previous = state.currentSlot();
  if (state.SwitchProfile(slot)) {
    fuzz::Check(state.currentSlot() == slot);
    fuzz::Check(state.current().magic == kProfileMagic);
  } else {
    fuzz::Check(state.currentSlot() == previous);
  }
  fuzz::Check(state.SaveProfileStore());
  return 0;
}
