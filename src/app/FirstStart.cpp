#include "app/FirstStart.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "config/Language.h"
#include "config/MacroLibrary.h"
#include "config/ProfileConfig.h"
#include "config/ProfileState.h"
#include "config/Statistics.h"
#include "platform/FileUtil.h"

namespace orbeko {

namespace {

bool WriteZeros(const std::string& path, std::size_t size) {
  if (FileExists(path)) return true;
  const std::vector<std::uint8_t> zeros(size, 0);
  return WriteFileAtomic(path, zeros.data(), zeros.size());
}

}  // namespace

bool IsFirstStart(const AppPaths& paths) {
  return !DirectoryExists(paths.dataFolder);
}

bool SeedDataFolder(const AppPaths& paths, int languageIndex) {
  const std::string profiles = JoinPath(paths.dataFolder, "Profile");
  if (!CreateDirectories(profiles)) return false;
  const std::string language = LanguageCfgPath(paths);
  if (!FileExists(language)) {
    const auto value = static_cast<std::uint32_t>(languageIndex);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    WriteFileAtomic(language, bytes, sizeof bytes);
  }
  WriteZeros(JoinPath(paths.dataFolder, "Macro.cfg"), MacroLibrary::kFileSize);
  // A slot never used (no store yet, or the store does not mark it) starts with the factory profile,
  // so the first switch to it simply switches. A used slot whose file went missing is not put back
  // silently: its loader says so.
  const std::string store = ProfileState::StorePathIn(paths.dataFolder);
  auto slots = std::make_unique<ProfileStore>();
  std::memset(slots.get(), 0, sizeof(ProfileStore));
  if (FileExists(store)) ReadRecordFile(store, slots.get(), sizeof(ProfileStore));
  auto factory = std::make_unique<ProfileConfig>();
  FillDefaultProfile(*factory);
  for (int slot = 0; slot < kProfileCount; ++slot) {
    const std::string profile = ProfileState::ProfilePathIn(paths.dataFolder, slot);
    if (slots->slots[slot].slotMagic != kSlotMagic && !FileExists(profile)) {
      WriteFileAtomic(profile, factory.get(), sizeof(ProfileConfig));
    }
  }
  WriteZeros(store, sizeof(ProfileStore));
  // Counting starts from zero, without the missing-file message of a later start.
  WriteZeros(JoinPath(paths.dataFolder, kStatisticsFileName), sizeof(StatisticsRecord));
  return true;
}

}  // namespace orbeko
