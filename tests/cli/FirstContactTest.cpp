// orbeko-ctl on a data folder the program has never written: the commands that only read say nothing
// about files that do not exist yet, and errors read "orbeko-ctl: message".
#include <gtest/gtest.h>

#include "cli/CtlRunner.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

TEST(FirstContact, ReadingCommandsOnAFreshDataFolderSayNothingAboutMissingFiles) {
  const char* commands[] = {"paths",          "profile show",      "macro list",
                            "stats",          "--emulate version", "--emulate firmware check --offline",
                            "--emulate apply"};
  for (const char* command : commands) {
    test::TempDir home;
    const CtlRun run = Ctl(home.path(), command);
    EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
    EXPECT_EQ(run.output.find("Failed to open file"), std::string::npos) << command << "\n" << run.output;
    EXPECT_EQ(run.output.find("NULL"), std::string::npos) << command << "\n" << run.output;
  }
}

TEST(FirstContact, ErrorsNameTheProgram) {
  test::TempDir home;
  struct Case {
    const char* args;
    int status;
    const char* output;
  } cases[] = {
      {"--version", 0, "orbeko-ctl 1.0.0\n"},
      {"macro export 0x16000001 out.mcr", 1, "orbeko-ctl: no macro with id 0x16000001\n"},
      {"profile show /nonexistent.cfg", 1,
       "orbeko-ctl: /nonexistent.cfg is an invaild Profile! (No such file or directory)\n"},
      {"bogus", 2, "orbeko-ctl: unknown command bogus\nTry 'orbeko-ctl --help'.\n"},
  };
  for (const Case& c : cases) {
    const CtlRun run = Ctl(home.path(), c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_EQ(run.output, c.output) << c.args;
  }
}

}  // namespace
}  // namespace orbeko
