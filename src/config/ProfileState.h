#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ProfileConfig.h"
#include "platform/FileUtil.h"
#include "platform/Result.h"
#include "platform/UserNotifier.h"

namespace orbeko {

// The in-memory profile state of the program: the current profile, the store image, the current slot
// and the current button macro table, with the operations that load, switch, save, import and export
// them. Lives on the user-interface thread; the apply worker only reads it while the progress window
// keeps the pages idle.
class ProfileState {
 public:
  // Results of LoadProfileFile.
  static constexpr int kLoaded = 1;
  static constexpr int kRejected = 255;
  static constexpr int kNotOpened = 0;

  ProfileState(std::string dataFolder, UserNotifier& notifier);

  // Nothing is written to disk (orbeko-ctl's read-only look at the current profile); the in-memory
  // results are those of the real operations.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Paths: <data>/Profile, <data>/Profile/ConfigInfo.cfg, <data>/Profile/Profile<i+1>.cfg.
  std::string ProfileFolder() const;
  std::string StorePath() const;
  std::string ProfilePath(int slot) const;
  static std::string ProfileFolderIn(const std::string& dataFolder);
  static std::string StorePathIn(const std::string& dataFolder);
  static std::string ProfilePathIn(const std::string& dataFolder, int slot);

  // Creates the Profile folder, writes the default profile to `path` and, when the file could be
  // written, makes it the current profile. True on success.
  bool WriteDefaultProfile(const std::string& path);
  // Loads `path` into the current profile: kLoaded, kRejected (wrong magic) or kNotOpened.
  int LoadProfileFile(const std::string& path, bool reportMissing);
  // The start-up: reads ConfigInfo.cfg, picks and loads the current profile, fills the current button
  // macro table. Always leaves a current slot and a valid current profile.
  void LoadProfileStore();
  // Makes `slot` (0..4) current. On failure (missing or rejected file) the current slot and profile
  // stay as they were and 0 is returned.
  int SwitchProfile(int slot);
  // Writes the current profile to the current slot's file; false on failure (after the message). A file
  // that is there but cannot be read is never written over.
  bool SaveCurrentProfile();
  // Writes ConfigInfo.cfg; slots that are active are marked in use. False on failure (after the message),
  // as for the profile.
  bool SaveProfileStore();
  // After a successful write to the mouse: macro table into the slot, profile, store. False when either
  // file was not saved.
  bool SaveAfterWrite();
  // Export and import; `resultText` receives the message for the user (the file's name filled in).
  bool ExportProfile(const FileRef& file, std::string& resultText);
  bool ImportProfile(const FileRef& file, std::string& resultText, Failure* fault = nullptr);
  // Factory settings in memory; nothing is written here.
  void RestoreDefaults();

  // Whether the current profile (or the current button macro table) differs from what the last load,
  // switch or save left: changes made in the pages that have not been applied yet.
  bool HasUnappliedChanges() const;

  // Which profile buttons are shown selected (bit i for slot i).
  unsigned SelectedProfileButtons() const { return selectedButtons_; }

  ProfileConfig& current() { return *current_; }
  const ProfileConfig& current() const { return *current_; }
  ProfileStore& store() { return *store_; }
  const ProfileStore& store() const { return *store_; }
  int currentSlot() const { return currentSlot_; }
  std::array<std::int32_t, kButtonCount>& buttonMacroTable() { return macroTable_; }
  const std::array<std::int32_t, kButtonCount>& buttonMacroTable() const { return macroTable_; }

  // Observers for the pages and the main window.
  std::function<void(unsigned selectedButtons)> onProfileButtonsChanged;
  std::function<void()> onProfileChanged;  // refresh the button settings and lighting pages

 private:
  void SetSelectedButtons(unsigned mask);
  // The current profile and macro table become what HasUnappliedChanges compares against.
  void Settle();
  // Writes `path` unless it is there but cannot be read; says why when nothing was written.
  bool SaveOverReadable(const std::string& path, const void* data, std::size_t size);
  // LoadProfileFile for a caller that writes the default profile over a file it rejects: the rejected
  // bytes are first kept beside it and the message says where. `replaceable` is false when they could
  // not be kept, and the file must then stay as it is.
  int LoadProfileFile(const std::string& path, bool reportMissing, bool* replaceable);

  std::string dataFolder_;
  UserNotifier& notifier_;
  bool readOnly_ = false;
  std::unique_ptr<ProfileConfig> current_;
  std::unique_ptr<ProfileStore> store_;
  int currentSlot_ = 0;
  std::array<std::int32_t, kButtonCount> macroTable_{};
  // The profile and macro table as the last load, switch or save left them.
  std::unique_ptr<ProfileConfig> settled_;
  std::array<std::int32_t, kButtonCount> settledMacroTable_{};
  unsigned selectedButtons_ = 0;
  std::string unreadableTold_;  // the profile file last named as unreadable instead of being defaulted
};

// Start-up of the window and of orbeko-ctl: removes what saves killed mid-way left in the data folder
// and its Profile folder (temporaries of processes that no longer run).
void SweepStaleSaves(const std::string& dataFolder);

// Why the bytes of a file (nullopt when reading failed with `readError`) hold no profile, with the size or
// the offset at fault; success when they hold one (a short file with the profile mark counts, zero-filled).
Status CheckProfileRecord(const std::optional<std::vector<std::uint8_t>>& bytes, int readError);

}  // namespace orbeko
