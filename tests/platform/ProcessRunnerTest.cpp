// Running a program to its end: output, exit status, and the deadline.

#include "platform/ProcessRunner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace orbeko {
namespace {

using namespace std::chrono_literals;
using Outcome = ProcessResult::Outcome;

std::string MakeScript(const test::TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir / name;
  test::WriteFile(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// A process is gone once it no longer exists or is only a zombie waiting for a parent that is not us.
bool Gone(pid_t pid) {
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  stat >> pidText >> name >> state;
  return state == "Z";
}

bool GoneSoon(pid_t pid) {
  // SIGKILL is delivered asynchronously; a bounded look, not a timing requirement.
  for (int i = 0; i < 200 && !Gone(pid); ++i) std::this_thread::sleep_for(10ms);
  return Gone(pid);
}

pid_t ReadPid(const std::string& path) {
  pid_t pid = 0;
  std::ifstream(path) >> pid;
  return pid;
}

TEST(ProcessRunnerTest, PassesArgumentsWholeAndCollectsBothOutputs) {
  test::TempDir dir;
  const std::string program = MakeScript(dir, "talk", R"(printf '[%s]\n' "$@"; echo 'first problem' >&2; exit 3)");
  const ProcessResult run = RunProcess({program, "two words", "$HOME", "-0.5", "a;b", ""}, 5s);
  EXPECT_EQ(run.outcome, Outcome::kExited);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, "[two words]\n[$HOME]\n[-0.5]\n[a;b]\n[]\n");
  EXPECT_EQ(run.errors, "first problem\n");
  EXPECT_FALSE(run.succeeded());
}

TEST(ProcessRunnerTest, FailureTextSaysHowTheRunEnded) {
  test::TempDir dir;
  struct Case {
    std::string script;  // empty: a program that does not exist
    std::string expected;
  };
  const Case cases[] = {
      {"exit 0", ""},
      {"printf '\\n  No such schema \"x\"\\nsecond line\\n' >&2; exit 1",
       "tool exited with status 1: No such schema \"x\""},
      {"exit 4", "tool exited with status 4"},
      {"kill -TERM $$", "tool ended by signal 15 (Terminated)"},
      {"", "tool not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string program = c.script.empty() ? dir / "missing" : MakeScript(dir, "run", c.script);
    EXPECT_EQ(RunProcess({program}, 5s).FailureText("tool"), c.expected);
  }
  test::WriteFile(dir / "plain", "not a program");
  const ProcessResult notRunnable = RunProcess({dir / "plain"}, 5s);
  EXPECT_EQ(notRunnable.outcome, Outcome::kNotStarted);
  EXPECT_EQ(notRunnable.FailureText("plain"), "cannot start plain: Permission denied");
}

TEST(ProcessRunnerTest, AProgramPastTheDeadlineIsKilledWithWhatItStarted) {
  test::TempDir dir;
  const std::string program =
      MakeScript(dir, "hang", "echo started; /bin/sleep 30 & echo $! > '" + dir / "child" + "'; wait");
  // Long enough for the script to start its child even on a loaded machine.
  const ProcessResult run = RunProcess({program}, 1s);
  EXPECT_EQ(run.outcome, Outcome::kTimedOut);
  EXPECT_EQ(run.output, "started\n");
  EXPECT_EQ(run.FailureText("hang"), "hang did not finish in time and was killed");
  const pid_t child = ReadPid(dir / "child");
  ASSERT_GT(child, 0);
  EXPECT_TRUE(GoneSoon(child)) << "the program's own child outlived the timeout";
}

TEST(ProcessRunnerTest, ReturnsWhenTheProgramEndsThoughItsBackgroundChildKeepsTheOutputOpen) {
  test::TempDir dir;
  // As dbus-send does when it starts a session bus of its own.
  const std::string program =
      MakeScript(dir, "daemonize", "/bin/sleep 30 & echo $! > '" + dir / "child" + "'; echo done");
  // Waiting for the end of the output would run into this deadline and kill it.
  const ProcessResult run = RunProcess({program}, 20s);
  EXPECT_EQ(run.outcome, Outcome::kExited);
  EXPECT_TRUE(run.succeeded());
  EXPECT_EQ(run.output, "done\n");
  if (const pid_t child = ReadPid(dir / "child"); child > 0) ::kill(child, SIGKILL);
}

}  // namespace
}  // namespace orbeko
