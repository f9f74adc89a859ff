/*
 * Checks how AppPaths builds its folders. The data folder sits under the XDG data home, falling
 * back to HOME when that value is empty or relative. The program folder is cut from the executable
 * path, and the skins folder sits under it. The device model is read from its ini file, or given
 * as NULL.
 */
#include "platform/AppPaths.h"

#include <gtest/gtest.h>

#include "platform/FileUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::ScopedEnv;
using test::TempDir;
using test::WriteFile;

TEST(AppPathsTest, DataFolderFollowsXdgDataHome) {
  TempDir dir;
  ScopedEnv xdg("XDG_DATA_HOME", dir.path());
  const AppPaths p = AppPaths::ForThisProcess();
  EXPECT_EQ(p.dataFolder, dir.path() + "/ORBEKO/7316");
  EXPECT_EQ(p.deviceModelIniPath, dir.path() + "/ORBEKO/7316/DeviceModel.ini");
  // Building the paths only computes them; nothing is made on disk.
  EXPECT_FALSE(DirectoryExists(p.dataFolder)) << "the data folder is not created at start";
  EXPECT_TRUE(p.skinsFolder.empty());
  EXPECT_EQ(p.programFolder, ParentFolder(AppPaths::ExecutablePath()));
}

TEST(AppPathsTest, RelativeOrEmptyXdgDataHomeFallsBackToHome) {
  TempDir home;
  ScopedEnv h("HOME", home.path());
  for (const char* value : {"", "relative/dir"}) {
    // An empty or relative value is not used, since the XDG rules take absolute paths only.
    ScopedEnv xdg("XDG_DATA_HOME", std::string(value));
    EXPECT_EQ(AppPaths::LocalAppDataFolder(), home.path() + "/.local/share") << value;
  }
  ScopedEnv unset("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(AppPaths::ForThisProcess().dataFolder, home.path() + "/.local/share/ORBEKO/7316");
}

TEST(AppPathsTest, ProgramFolderIsEverythingBeforeTheLastSlash) {
  EXPECT_EQ(AppPaths::Build("/opt/orbeko/bin/orbeko-driver", "/d").programFolder, "/opt/orbeko/bin");
  // A path with no slash has no folder part, so the program folder is empty.
  EXPECT_EQ(AppPaths::Build("orbeko-driver", "/d").programFolder, "");
  // A trailing slash on the data base is not doubled.
  EXPECT_EQ(AppPaths::Build("/x", "/data/").dataFolder, "/data/ORBEKO/7316");
  AppPaths p = AppPaths::Build("/opt/o/orbeko-driver", "/d");
  p.SetSkinsFolder("K410");
  EXPECT_EQ(p.skinsFolder, "/opt/o/skins/K410");
}

TEST(AppPathsTest, DeviceModelFromIniOrNull) {
  TempDir dir;
  const AppPaths p = AppPaths::Build("/x/y", dir.path());
  EXPECT_EQ(ReadDeviceModel(p), "NULL") << "missing file";
  ASSERT_TRUE(CreateDirectories(p.dataFolder));
  WriteFile(p.deviceModelIniPath, "[Other]\nDeviceModel=K41\n");
  EXPECT_EQ(ReadDeviceModel(p), "NULL") << "missing section";
  // The section read is [Orbeko], and CRLF line ends are read the same as LF.
  WriteFile(p.deviceModelIniPath, "[Orbeko]\r\nDeviceModel=K410\r\n");
  EXPECT_EQ(ReadDeviceModel(p), "K410");
}

}  // namespace
}  // namespace orbeko
