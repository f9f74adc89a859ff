// `orbeko-driver --autostart-enabled`, the start condition of the user unit that a plug starts: it answers
// from the entries the support page's box writes, and does so before the program makes anything of Qt.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/Autostart.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

constexpr const char* kProgram = "/usr/lib/orbeko/orbeko-driver";

TEST(AutostartCheck, AnswersWhatTheBoxShowsWithoutTheDesktop) {
  struct Case {
    const char* name;
    std::function<void(const std::string& systemDir)> setUp;
    int status;  // 0: start on plug, 1: leave it
  } cases[] = {
      {"no entry", [](const std::string&) {}, 1},
      {"the user's entry", [](const std::string&) { ASSERT_TRUE(Autostart(kProgram).SetEnabled(true)); }, 0},
      {"the system's entry hidden by the user's",
       [](const std::string& systemDir) {
         std::filesystem::create_directories(systemDir + "/autostart");
         test::WriteFile(systemDir + "/autostart/orbeko-driver.desktop", Autostart(kProgram).EntryText());
         ASSERT_TRUE(Autostart(kProgram).SetEnabled(false));
       },
       1},
      {"the system's entry alone",
       [](const std::string& systemDir) {
         std::filesystem::create_directories(systemDir + "/autostart");
         test::WriteFile(systemDir + "/autostart/orbeko-driver.desktop", Autostart(kProgram).EntryText());
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir config, system;
    test::ScopedEnv configHome("XDG_CONFIG_HOME", config.path());
    test::ScopedEnv configDirs("XDG_CONFIG_DIRS", system.path());
    c.setUp(system.path());
    ASSERT_EQ(Autostart(kProgram).IsEnabled(), c.status == 0) << "the box would show otherwise";
    // No display and a Qt platform that cannot load: an answer that waited for Qt would abort instead.
    const test::ProgramRun run =
        test::RunProgram({ORBEKO_DRIVER, "--autostart-enabled"},
                         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "no-such-platform"}});
    EXPECT_EQ(run.status, c.status) << run.err;
  }
}

}  // namespace
}  // namespace orbeko
