// orbeko-ctl rules, working alone on the data folder's rules file, run as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "config/ProgramRules.h"
#include "platform/FileUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// Each test gets a fresh TempDir as home_, so rules written by one test are never seen by another.
class RuleCommandsTest : public ::testing::Test {
 protected:
  // Where orbeko-ctl is expected to find its data when XDG_DATA_HOME is home_.
  std::string Folder() const { return home_ / "ORBEKO/7316"; }
  std::string File() const { return ProgramRules::PathIn(Folder()); }

  // No session bus: nothing runs that the commands could go through.
  test::ProgramRun Ctl(std::vector<std::string> args) {
    // The program path goes in front as the first argument, so callers pass only the command
    // words.
    args.insert(args.begin(), ORBEKO_CTL);
    return test::RunProgram(
        args, {{"XDG_DATA_HOME", home_.path()}, {"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", ""}});
  }

  test::TempDir home_;
};

TEST_F(RuleCommandsTest, EditsAreSavedAndListed) {
  const test::ProgramRun fresh = Ctl({"rules", "list"});
  EXPECT_EQ(fresh.status, 0);
  EXPECT_EQ(fresh.out, "default profile: 1\nprofiles per program: off\n");
  EXPECT_EQ(fresh.err, "");

  for (const std::vector<std::string>& edit : {std::vector<std::string>{"rules", "add", "steam", "2"},
                                               {"rules", "add", "/usr/games/supertuxkart", "3"},
                                               {"rules", "add", "lutris", "5"},
                                               {"rules", "add", "Steam", "4"},
                                               {"rules", "remove", "lutris"},
                                               {"rules", "default", "5"},
                                               {"rules", "on"}}) {
    const test::ProgramRun run = Ctl(edit);
    EXPECT_EQ(run.status, 0) << edit[1] << " " << run.err;
    EXPECT_EQ(run.out + run.err, "") << edit[1];
  }
  const test::ProgramRun list = Ctl({"rules", "list"});
  EXPECT_EQ(list.status, 0);
  // The Steam add updated the steam rule in place, keeping its first spelling and first place, and
  // lutris is gone; rules are listed in order before the two setting lines.
  EXPECT_EQ(list.out, "4\tsteam\n3\t/usr/games/supertuxkart\ndefault profile: 5\nprofiles per program: on\n");

  // What the program reads at its next start.
  const auto saved = ProgramRules::Load(File());
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->enabled());
  // The file holds zero-based slots: default profile 5 is saved as 4, and profiles 4 and 3 as 3
  // and 2.
  EXPECT_EQ(saved->defaultSlot(), 4);
  EXPECT_EQ(saved->rules(), (std::vector<ProgramRule>{{"steam", 3}, {"/usr/games/supertuxkart", 2}}));
  EXPECT_EQ(Ctl({"rules", "off"}).status, 0);
  // The offset taken from the earlier listing still points at the last line, since off changes
  // only that line's text.
  EXPECT_EQ(Ctl({"rules", "list"}).out.substr(list.out.rfind("profiles")), "profiles per program: off\n");
}

TEST_F(RuleCommandsTest, UsageAndFailures) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  // Usage errors exit with 2 and add the help hint; a well-formed command that cannot be done
  // exits with 1 without it.
  const Case cases[] = {
      {{"rules"}, 2, "orbeko-ctl: rules needs list, add, remove, default, on or off\nTry 'orbeko-ctl --help'.\n"},
      {{"rules", "show"}, 2, "orbeko-ctl: unknown rules command show\nTry 'orbeko-ctl --help'.\n"},
      {{"rules", "add", "steam"}, 2, "orbeko-ctl: rules add takes PROGRAM PROFILE\nTry 'orbeko-ctl --help'.\n"},
      {{"rules", "add", "steam", "6"}, 2, "orbeko-ctl: no profile 6: profiles are 1 to 5\nTry 'orbeko-ctl --help'.\n"},
      {{"rules", "default", "0"}, 2, "orbeko-ctl: no profile 0: profiles are 1 to 5\nTry 'orbeko-ctl --help'.\n"},
      {{"rules", "on", "now"}, 2, "orbeko-ctl: rules on takes no arguments\nTry 'orbeko-ctl --help'.\n"},
      {{"rules", "remove", "steam"}, 1, "orbeko-ctl: no rule for steam\n"},
      {{"rules", "add", ";steam", "1"}, 1, "orbeko-ctl: a program name cannot begin with ';', '#' or '['\n"},
  };
  for (const Case& c : cases) {
    const test::ProgramRun run = Ctl(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.out, "") << c.args.back();
    EXPECT_EQ(run.err, c.err) << c.args.back();
  }
  // Also covers remove on a file that does not exist yet: failing it must not create the file.
  EXPECT_FALSE(FileExists(File())) << "a refused edit wrote the file";
}

TEST_F(RuleCommandsTest, AHandEditedFileIsUsedAndWhatCannotBeReadIsSaid) {
  ASSERT_TRUE(CreateDirectories(Folder()));
  // The fifth line, counting section headers, is lutris=9, which is out of range; the file sets no
  // default, so profile 1 is listed.
  test::WriteFile(File(), "[Options]\nEnabled=1\n[Programs]\nsteam=2\nlutris=9\n");
  const test::ProgramRun list = Ctl({"rules", "list"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out, "2\tsteam\ndefault profile: 1\nprofiles per program: on\n");
  // A skipped line is reported on standard error while the listing still succeeds with status 0.
  EXPECT_EQ(list.err, "orbeko-ctl: " + File() + ": line 5 (\"lutris=9\") is skipped: the profile is 1 to 5\n");

  // A folder in the file's place: nothing can be read, nothing is written.
  ASSERT_EQ(::unlink(File().c_str()), 0);
  // Both a read and an edit must fail with status 1 and the system's error text, so add never
  // replaces the directory with a file.
  ASSERT_EQ(::mkdir(File().c_str(), 0700), 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"rules", "list"}, std::vector<std::string>{"rules", "add", "steam", "1"}}) {
    const test::ProgramRun run = Ctl(args);
    EXPECT_EQ(run.status, 1) << args[1];
    EXPECT_EQ(run.err, "orbeko-ctl: cannot read " + File() + ": Is a directory\n") << args[1];
  }
}

}  // namespace
}  // namespace orbeko
