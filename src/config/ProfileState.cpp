#include "config/ProfileState.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/FileMessages.h"
#include "config/UiText.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"

namespace orbeko {

namespace {
constexpr const char* kExportSuccessText = "%s export success!";
constexpr const char* kImportSuccessText = "%s import success!";
// The line added to the rejection message when the rejected file is about to be replaced.
const char* KeptAsText() {
  return BuiltInText("The rejected file is kept as %s.", "被拒绝的文件已另存为 %s。");
}
const char* NotKeptText() {
  return BuiltInText("The rejected file could not be kept aside (%s), so it is left as it is.",
                     "被拒绝的文件无法另存（%s），因此保持原样。");
}
}  // namespace

ProfileState::ProfileState(std::string dataFolder, UserNotifier& notifier)
    : dataFolder_(std::move(dataFolder)),
      notifier_(notifier),
      current_(std::make_unique<ProfileConfig>()),
      store_(std::make_unique<ProfileStore>()),
      settled_(std::make_unique<ProfileConfig>()) {
  FillDefaultProfile(*current_);
  std::memset(store_.get(), 0, sizeof(ProfileStore));
  Settle();
}

void ProfileState::Settle() {
  std::memcpy(settled_.get(), current_.get(), sizeof(ProfileConfig));
  settledMacroTable_ = macroTable_;
}

bool ProfileState::HasUnappliedChanges() const {
  // Bytes, not fields: the record is the file's image, padding and reserved bytes included.
  return std::memcmp(settled_.get(), current_.get(), sizeof(ProfileConfig)) != 0 || settledMacroTable_ != macroTable_;
}

std::string ProfileState::ProfileFolder() const {
  return ProfileFolderIn(dataFolder_);
}

std::string ProfileState::ProfileFolderIn(const std::string& dataFolder) {
  return dataFolder + "/Profile";
}

std::string ProfileState::StorePath() const {
  return StorePathIn(dataFolder_);
}

std::string ProfileState::ProfilePath(int slot) const {
  return ProfilePathIn(dataFolder_, slot);
}

std::string ProfileState::StorePathIn(const std::string& dataFolder) {
  return ProfileFolderIn(dataFolder) + "/ConfigInfo.cfg";
}

std::string ProfileState::ProfilePathIn(const std::string& dataFolder, int slot) {
  return ProfileFolderIn(dataFolder) + "/Profile" + std::to_string(slot + 1) + ".cfg";
}

void ProfileState::SetSelectedButtons(unsigned mask) {
  selectedButtons_ = mask;
  if (onProfileButtonsChanged) onProfileButtonsChanged(mask);
}

bool ProfileState::WriteDefaultProfile(const std::string& path) {
  auto defaults = std::make_unique<ProfileConfig>();
  FillDefaultProfile(*defaults);
  if (readOnly_) {
    *current_ = *defaults;
    return true;
  }
  // A profile that is there but cannot be read is the user's, not damage: the defaults never replace it.
  if (const int unreadable = UnreadableError(path)) {
    // The start-up may try a slot twice; one box says it.
    if (unreadableTold_ != path) notifier_.ShowInfoBox(UnreadableFileText(path, unreadable), false);
    unreadableTold_ = path;
    return false;
  }
  // The whole data folder, not just Profile: on a fresh account nothing of it exists yet.
  CreateDirectories(ProfileFolder());
  int error = 0;
  if (!WriteFileAtomic(path, defaults.get(), sizeof(ProfileConfig), &error)) {
    notifier_.ShowInfoBox(WriteFailedText(path, error, "str_msg4"), false);
    return false;
  }
  *current_ = *defaults;
  return true;
}

int ProfileState::LoadProfileFile(const std::string& path, bool reportMissing) {
  return LoadProfileFile(path, reportMissing, nullptr);
}

int ProfileState::LoadProfileFile(const std::string& path, bool reportMissing, bool* replaceable) {
  if (replaceable) *replaceable = true;
  auto buffer = std::make_unique<ProfileConfig>();
  int error = 0;
  const long read = ReadRecordFile(path, buffer.get(), sizeof(ProfileConfig), &error);
  if (read < 0) {
    if (IsMissingError(error) && reportMissing) {
      notifier_.ShowInfoBox(FormatText(kMissingFileText, {path}), false);
      WriteDefaultProfile(path);
    } else if (!IsMissingError(error) && reportMissing && unreadableTold_ != path) {
      // There but unreadable: a switch to it must not fail without a word (said once per attempt).
      notifier_.ShowInfoBox(UnreadableFileText(path, error), false);
      unreadableTold_ = path;
    }
    return kNotOpened;
  }
  *current_ = *buffer;
  if (current_->magic != kProfileMagic) {
    std::string text = InvalidProfileText(path);
    // An empty file holds nothing to keep, and nothing is written in the read-only look.
    if (replaceable && read > 0 && !readOnly_) {
      const std::string copy = KeepDamagedCopy(path, &error);
      *replaceable = !copy.empty();
      text +=
          "\n" + (copy.empty() ? FormatText(NotKeptText(), {std::strerror(error)}) : FormatText(KeptAsText(), {copy}));
    }
    notifier_.ShowSystemMessage(text);
    return kRejected;
  }
  return kLoaded;
}

void ProfileState::LoadProfileStore() {
  std::memset(store_.get(), 0, sizeof(ProfileStore));
  int error = 0;
  if (ReadRecordFile(StorePath(), store_.get(), sizeof(ProfileStore), &error) < 0) {
    std::memset(store_.get(), 0, sizeof(ProfileStore));
    if (IsMissingError(error)) {
      notifier_.ShowInfoBox(FormatText(kMissingFileText, {StorePath()}), false);
    } else {
      notifier_.ShowInfoBox(UnreadableFileText(StorePath(), error), false);
    }
  }
  for (int i = 0; i < kProfileCount; ++i) Utf8ToFixedUtf16(ProfilePath(i), store_->slots[i].profilePath, kPathUnits);

  int chosen = -1;
  for (int i = 0; i < kProfileCount && chosen < 0; ++i) {
    ProfileSlot& slot = store_->slots[i];
    if (slot.slotMagic != kSlotMagic || slot.active == 0) continue;
    bool replaceable = true;
    if (LoadProfileFile(ProfilePath(i), true, &replaceable) == kLoaded) {
      chosen = i;
    } else {
      slot.active = 0;
      if (replaceable) WriteDefaultProfile(ProfilePath(i));
    }
  }
  if (chosen < 0) {
    bool replaceable = true;
    if (LoadProfileFile(ProfilePath(0), false, &replaceable) != kLoaded && replaceable) {
      WriteDefaultProfile(ProfilePath(0));
    }
    store_->slots[0].active = 1;
    chosen = 0;
  }
  // A default profile that could not be written leaves whatever the failed load put there; the
  // program goes on with the factory settings instead.
  if (current_->magic != kProfileMagic) FillDefaultProfile(*current_);
  currentSlot_ = chosen;
  std::copy(std::begin(store_->slots[chosen].buttonMacroIds), std::end(store_->slots[chosen].buttonMacroIds),
            macroTable_.begin());

  unsigned mask = 0;
  for (int i = 0; i < kProfileCount; ++i) {
    if (store_->slots[i].slotMagic == kSlotMagic && store_->slots[i].active != 0) mask |= 1u << i;
  }
  SetSelectedButtons(mask);
  Settle();
  if (onProfileChanged) onProfileChanged();
}

int ProfileState::SwitchProfile(int slot) {
  if (slot < 0 || slot >= kProfileCount) return 0;
  unreadableTold_.clear();
  // A failed switch leaves everything as it was: the old slot, the old profile.
  auto previous = std::make_unique<ProfileConfig>(*current_);
  if (LoadProfileFile(ProfilePath(slot), true) != kLoaded) {
    *current_ = *previous;
    return 0;
  }
  currentSlot_ = slot;
  ProfileSlot& s = store_->slots[slot];
  std::copy(std::begin(s.buttonMacroIds), std::end(s.buttonMacroIds), macroTable_.begin());
  for (auto& other : store_->slots) other.active = 0;
  s.active = 1;
  unsigned mask = 0;
  for (int i = 0; i < kProfileCount; ++i) {
    if (store_->slots[i].active == 1) mask |= 1u << i;
  }
  SetSelectedButtons(mask);
  Settle();
  if (onProfileChanged) onProfileChanged();
  return 1;
}

bool ProfileState::SaveCurrentProfile() {
  const bool saved = readOnly_ || SaveOverReadable(ProfilePath(currentSlot_), current_.get(), sizeof(ProfileConfig));
  // What did not reach the file is still the user's unsaved work: a switch must not load over it.
  if (saved) Settle();
  return saved;
}

bool ProfileState::SaveOverReadable(const std::string& path, const void* data, std::size_t size) {
  // What could not be read was never shown, so it would be lost unseen.
  if (const int unreadable = UnreadableError(path)) {
    notifier_.ShowSystemMessage(SaveRefusedText(path, unreadable));
    return false;
  }
  int error = 0;
  if (WriteFileAtomic(path, data, size, &error)) return true;
  notifier_.ShowSystemMessage(WriteFailedText(path, error));
  return false;
}

bool ProfileState::SaveProfileStore() {
  // A slot saved while active is in use: the next start finds it and shows its profile button selected.
  for (auto& slot : store_->slots) {
    if (slot.active != 0) slot.slotMagic = kSlotMagic;
  }
  if (readOnly_) return true;
  return SaveOverReadable(StorePath(), store_.get(), sizeof(ProfileStore));
}

bool ProfileState::SaveAfterWrite() {
  std::copy(macroTable_.begin(), macroTable_.end(), store_->slots[currentSlot_].buttonMacroIds);
  // The profile just written is the one the next start must find: exactly its slot stays active, as a
  // switch leaves it. A stale active flag elsewhere (an old store, another installation's) would be
  // marked in use by the save and win the next start-up search.
  for (int i = 0; i < kProfileCount; ++i) store_->slots[i].active = i == currentSlot_ ? 1 : 0;
  SetSelectedButtons(1u << currentSlot_);
  const bool profileSaved = SaveCurrentProfile();
  return SaveProfileStore() && profileSaved;
}

bool ProfileState::ExportProfile(const FileRef& file, std::string& resultText) {
  std::copy(macroTable_.begin(), macroTable_.end(), store_->slots[currentSlot_].buttonMacroIds);
  std::vector<std::uint8_t> image(kExportFileSize);
  std::memcpy(image.data(), current_.get(), sizeof(ProfileConfig));
  std::memcpy(image.data() + sizeof(ProfileConfig), store_.get(), sizeof(ProfileStore));
  int error = 0;
  const bool ok = WriteWholeFile(file, image.data(), image.size(), &error);
  resultText = ok ? FormatText(kExportSuccessText, {file.name}) : ExportFailedText(file.name, error);
  return ok;
}

bool ProfileState::ImportProfile(const FileRef& file, std::string& resultText, Failure* fault) {
  resultText = InvalidProfileText(file.name);
  int readError = 0;
  auto data = ReadFileBytes(file, kExportFileSize, &readError);
  if (!data) {
    if (fault) *fault = CheckProfileRecord(data, readError).error();
    return false;
  }
  auto profile = std::make_unique<ProfileConfig>();
  auto store = std::make_unique<ProfileStore>();
  std::memset(profile.get(), 0, sizeof(ProfileConfig));
  std::memset(store.get(), 0, sizeof(ProfileStore));
  const std::size_t profileBytes = std::min(data->size(), sizeof(ProfileConfig));
  if (profileBytes > 0) std::memcpy(profile.get(), data->data(), profileBytes);
  if (data->size() > sizeof(ProfileConfig)) {
    std::memcpy(store.get(), data->data() + sizeof(ProfileConfig), data->size() - sizeof(ProfileConfig));
  }
  if (profile->magic != kProfileMagic) {
    if (fault) *fault = CheckProfileRecord(data, 0).error();
    return false;
  }

  *current_ = *profile;
  ProfileSlot& slot = store_->slots[currentSlot_];
  for (const auto& imported : store->slots) {
    if (imported.active != 0)
      std::copy(std::begin(imported.buttonMacroIds), std::end(imported.buttonMacroIds), slot.buttonMacroIds);
  }
  std::copy(std::begin(slot.buttonMacroIds), std::end(slot.buttonMacroIds), macroTable_.begin());
  resultText = FormatText(kImportSuccessText, {file.name});
  return true;
}

void ProfileState::RestoreDefaults() {
  FillDefaultProfile(*current_);
  macroTable_.fill(0);
}

void SweepStaleSaves(const std::string& dataFolder) {
  SweepStaleTemporaries(dataFolder);
  SweepStaleTemporaries(ProfileState::ProfileFolderIn(dataFolder));
}

Status CheckProfileRecord(const std::optional<std::vector<std::uint8_t>>& bytes, int readError) {
  if (!bytes) return Failure{ErrorReason(readError), readError};
  std::uint32_t magic = 0;
  constexpr std::size_t kMagicAt = offsetof(ProfileConfig, magic);
  if (bytes->size() >= kMagicAt + sizeof magic) std::memcpy(&magic, bytes->data() + kMagicAt, sizeof magic);
  if (magic == kProfileMagic) return {};
  // A file shorter than a profile is told by its size: that is what a user can check.
  if (bytes->size() < sizeof(ProfileConfig)) {
    return Failure{std::to_string(bytes->size()) + " bytes where a profile has " +
                   std::to_string(sizeof(ProfileConfig))};
  }
  char text[80];
  std::snprintf(text, sizeof text, "0x%08X at offset %zu where a profile has 0x%08X", magic, kMagicAt,
                static_cast<unsigned>(kProfileMagic));
  return Failure{text};
}

}  // namespace orbeko
