// The first start of a user: the data folder is set up so the loaders find their files and say nothing.
#include "app/FirstStart.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/Language.h"
#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

TEST(FirstStart, SeededFolderLoadsWithoutAMessageAndKeepsExistingFiles) {
  test::TempDir home;
  AppPaths paths;
  paths.dataFolder = home / "ORBEKO/7316";
  ASSERT_TRUE(IsFirstStart(paths));
  ASSERT_TRUE(SeedDataFolder(paths, 2));
  EXPECT_FALSE(IsFirstStart(paths));

  test::RecordingNotifier notifier;
  EXPECT_EQ(ReadSavedLanguage(paths, notifier), 2);
  MacroLibrary macros(paths.dataFolder, notifier);
  EXPECT_EQ(macros.LoadMacroLibrary(), 1);
  ProfileState profiles(paths.dataFolder, notifier);
  profiles.LoadProfileStore();
  EXPECT_EQ(profiles.currentSlot(), 0);
  // Every slot starts with the factory profile: the first switch to each simply switches.
  for (int slot = 1; slot < kProfileCount; ++slot) EXPECT_EQ(profiles.SwitchProfile(slot), 1) << slot;
  EXPECT_TRUE(notifier.messages.empty()) << notifier.texts()[0];

  // A second seeding (a folder the user emptied in part) leaves what is there.
  test::WriteFile(LanguageCfgPath(paths), std::string("\x05\x00\x00\x00", 4));
  ASSERT_TRUE(SeedDataFolder(paths, 2));
  EXPECT_EQ(ReadSavedLanguage(paths, notifier), 5);
}

// A slot that was used and whose file went missing is not put back silently.
TEST(FirstStart, AUsedSlotWhoseFileWentMissingIsNotSeededAgain) {
  test::TempDir home;
  AppPaths paths;
  paths.dataFolder = home / "ORBEKO/7316";
  ASSERT_TRUE(SeedDataFolder(paths, 2));
  test::RecordingNotifier notifier;
  {
    ProfileState profiles(paths.dataFolder, notifier);
    profiles.LoadProfileStore();
    ASSERT_EQ(profiles.SwitchProfile(3), 1);
    ASSERT_TRUE(profiles.SaveProfileStore());
  }
  std::filesystem::remove(ProfileState::ProfilePathIn(paths.dataFolder, 3));
  std::filesystem::remove(ProfileState::ProfilePathIn(paths.dataFolder, 4));
  ASSERT_TRUE(SeedDataFolder(paths, 2));
  EXPECT_FALSE(std::filesystem::exists(ProfileState::ProfilePathIn(paths.dataFolder, 3)));
  EXPECT_TRUE(std::filesystem::exists(ProfileState::ProfilePathIn(paths.dataFolder, 4)));
}

}  // namespace
}  // namespace orbeko
