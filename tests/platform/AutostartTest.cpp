/*
 * Checks the autostart entry kept under XDG_CONFIG_HOME. Switching on writes a desktop entry that
 * runs the program with --hidden. Switching off removes it, or writes Hidden=true when a system
 * entry found through XDG_CONFIG_DIRS would still start the program. Program paths are quoted for
 * the Exec line, and a folder that cannot be made gives false with an error.
 */
#include "platform/Autostart.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestSupport.h"

namespace orbeko {
namespace {

class AutostartTest : public ::testing::Test {
 protected:
  std::string UserEntry() const { return config_ / "autostart/orbeko-driver.desktop"; }

  // The ScopedEnv members are declared after the folders. They are built from paths that already
  // exist and restored before the folders go.
  test::TempDir config_, system_;
  test::ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.path()};
  test::ScopedEnv configDirs_{"XDG_CONFIG_DIRS", system_.path()};
};

TEST_F(AutostartTest, SwitchingOnWritesAnEntryThatStartsTheProgramHiddenAndOffRemovesIt) {
  Autostart autostart("/usr/lib/orbeko/orbeko-driver");
  EXPECT_EQ(Autostart::UserEntryPath(), UserEntry());
  EXPECT_FALSE(autostart.IsEnabled());
  ASSERT_TRUE(autostart.SetEnabled(true));
  EXPECT_TRUE(autostart.IsEnabled());
  const std::string text = test::ReadFile(UserEntry());
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.find("\nExec=/usr/lib/orbeko/orbeko-driver --hidden\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  ASSERT_TRUE(autostart.SetEnabled(false));
  EXPECT_FALSE(std::filesystem::exists(UserEntry()));
  EXPECT_FALSE(autostart.IsEnabled());
  // Switching off when already off still succeeds.
  EXPECT_TRUE(autostart.SetEnabled(false)) << "already off";
}

TEST_F(AutostartTest, ProgramPathsAreQuotedAsDesktopEntriesAsk) {
  struct Case {
    const char* program;
    const char* exec;
  } cases[] = {
      {"/opt/orbeko/orbeko-driver", "/opt/orbeko/orbeko-driver"},
      {"/home/a b/orbeko-driver", "\"/home/a b/orbeko-driver\""},
      {"/home/$x/orbeko-driver", "\"/home/\\\\$x/orbeko-driver\""},
      {"/home/a\"b/orbeko-driver", "\"/home/a\\\\\"b/orbeko-driver\""},
      {"/home/a\\b/orbeko-driver", "\"/home/a\\\\\\\\b/orbeko-driver\""},
  };
  for (const Case& c : cases) {
    const std::string text = Autostart(c.program).EntryText();
    EXPECT_NE(text.find(std::string("\nExec=") + c.exec + " --hidden\n"), std::string::npos) << c.program << "\n"
                                                                                             << text;
  }
}

TEST_F(AutostartTest, AnEntryOfTheSystemIsHiddenRatherThanLeftOn) {
  std::filesystem::create_directories(system_ / "autostart");
  test::WriteFile(system_ / "autostart/orbeko-driver.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
  Autostart autostart("/usr/lib/orbeko/orbeko-driver");
  // An entry only in the system folder counts as on.
  EXPECT_TRUE(autostart.IsEnabled());
  ASSERT_TRUE(autostart.SetEnabled(false));
  // The system entry is not removed. Instead, off means a user entry with Hidden=true that
  // overrides it.
  EXPECT_NE(test::ReadFile(UserEntry()).find("\nHidden=true\n"), std::string::npos);
  EXPECT_FALSE(autostart.IsEnabled());
  ASSERT_TRUE(autostart.SetEnabled(true));
  EXPECT_TRUE(autostart.IsEnabled());
}

TEST_F(AutostartTest, AFolderThatCannotBeMadeIsReported) {
  // A file where the autostart folder should be.
  test::WriteFile(config_ / "autostart", "");
  Autostart autostart("/usr/lib/orbeko/orbeko-driver");
  std::string error;
  EXPECT_FALSE(autostart.SetEnabled(true, &error));
  // The error names the entry file that could not be written.
  EXPECT_NE(error.find("orbeko-driver.desktop"), std::string::npos) << error;
  EXPECT_FALSE(autostart.IsEnabled());
}

}  // namespace
}  // namespace orbeko
