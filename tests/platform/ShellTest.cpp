// Opening, running and playing through argument vectors.

#include "platform/Shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace orbeko {
namespace {

using Args = std::vector<std::string>;

// A shell whose runner records what it would start.
struct Recorder {
  struct Call {
    Args argv;
    std::string workingDir;
  };
  // The runner gets argv, the working folder and an error out-parameter. It returns 1 when fail is
  // empty; otherwise it writes fail as the error and returns 0, so a test can make a start fail
  // without running anything.
  Shell shell{[this](const Args& argv, const std::string& dir, std::string* error) {
    calls.push_back({argv, dir});
    if (!fail.empty()) *error = fail;
    return fail.empty() ? 1 : 0;
  }};
  std::vector<Call> calls;
  std::string fail;
};

// Writes the script and sets its mode; 0644 gives a file that exists but cannot be executed.
std::string MakeProgram(const std::string& path, const std::string& script, mode_t mode = 0755) {
  test::WriteFile(path, script);
  ::chmod(path.c_str(), mode);
  return path;
}

TEST(ShellTest, OpenPassesThePathAsOneArgument) {
  Recorder r;
  EXPECT_EQ(r.shell.Open("/home/me/My Files/a;b $(x).txt"), 1);
  EXPECT_EQ(r.shell.Open("https://example.com/?a=1&b=2"), 1);
  EXPECT_EQ(r.shell.Open("-rf file"), 1);  // never read as an option of xdg-open
  ASSERT_EQ(r.calls.size(), 3u);
  EXPECT_EQ(r.calls[0].argv, (Args{"xdg-open", "/home/me/My Files/a;b $(x).txt"}));
  EXPECT_EQ(r.calls[1].argv, (Args{"xdg-open", "https://example.com/?a=1&b=2"}));
  // The leading dash gets a "./" prefix, while the other two paths are passed as given, spaces and
  // shell characters included.
  EXPECT_EQ(r.calls[2].argv, (Args{"xdg-open", "./-rf file"}));

  // An empty path returns 0.
  EXPECT_EQ(r.shell.Open(""), 0);
  r.fail = "cannot start xdg-open: No such file or directory";
  // When the runner fails, Open returns 0 and the runner's error text becomes lastError.
  EXPECT_EQ(r.shell.Open("/tmp/x"), 0);
  EXPECT_EQ(r.shell.lastError(), r.fail);
}

TEST(ShellTest, RunStartsTheProgramFromItsFolder) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "Flash Tool");
  const std::string program = MakeProgram(dir / "Flash Tool/flash tool", "#!/bin/sh\n");
  Recorder r;
  EXPECT_EQ(r.shell.Run(program, {"a b", "", "$HOME"}), 1);
  ASSERT_EQ(r.calls.size(), 1u);
  // Arguments reach the runner unchanged, the empty one and "$HOME" included.
  EXPECT_EQ(r.calls[0].argv, (Args{program, "a b", "", "$HOME"}));
  // The working folder is the program's own folder, space and all.
  EXPECT_EQ(r.calls[0].workingDir, dir / "Flash Tool");
}

TEST(ShellTest, RunReportsAProgramThatCannotRun) {
  test::TempDir dir;
  MakeProgram(dir / "plain", "data", 0644);
  struct Case {
    std::string program;
    std::string reason;
  };
  // None of these cases reaches the runner, so calls stays empty; a folder gets its own wording.
  for (const Case& c :
       {Case{dir / "missing", "cannot run " + dir / "missing" + ": No such file or directory"},
        Case{dir / "plain", "cannot run " + dir / "plain" + ": Permission denied"},
        Case{dir.path(), "cannot run " + dir.path() + ": not a program file"}, Case{"", "nothing to run"}}) {
    Recorder r;
    EXPECT_EQ(r.shell.Run(c.program, {}), 0) << c.program;
    EXPECT_EQ(r.shell.lastError(), c.reason);
    EXPECT_TRUE(r.calls.empty());
  }
}

TEST(ShellTest, SpawnRunsDetachedAndLeavesNoZombie) {
  test::TempDir dir;
  const std::string out = dir / "out";
  std::filesystem::create_directories(dir / "tool dir");
  // The script writes to a .tmp file and then renames it, so the poll below never reads half a
  // file. It records its pid, its working folder and each argument.
  const std::string program = MakeProgram(
      dir / "tool dir/echo args", "#!/bin/sh\n{ echo $$; pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > \"" + out +
                                      ".tmp\"\nmv \"" + out + ".tmp\" \"" + out + "\"\n");
  // A Shell built without a runner really starts the program.
  Shell shell;
  ASSERT_EQ(shell.Run(program, {"one two", "*"}), 1) << shell.lastError();

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls for up to ten seconds for the output to appear.
  while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string text = test::ReadFile(out);
  const std::string pid = text.substr(0, text.find('\n'));
  ASSERT_FALSE(pid.empty());
  // "*" arrives as [*], so no shell expanded it.
  EXPECT_EQ(text.substr(pid.size() + 1), dir / "tool dir" + "\n[one two]\n[*]\n");
  // A zombie keeps its /proc entry until it is waited for.
  const std::string proc = "/proc/" + pid;
  // Waits on the same deadline for the child's /proc entry to vanish.
  while (std::filesystem::exists(proc) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(std::filesystem::exists(proc)) << "child " << pid << " was not reaped";
}

TEST(ShellTest, SpawnSaysWhyAProgramDidNotStart) {
  std::string error;
  // Spawn is static and reports its failure through the out-parameter; an empty argv also returns
  // 0.
  EXPECT_EQ(Shell::Spawn({"/nonexistent/program"}, "", &error), 0);
  EXPECT_EQ(error, "cannot start /nonexistent/program: No such file or directory");
  EXPECT_EQ(Shell::Spawn({}, "", &error), 0);
}

TEST(ShellTest, PlaySoundSaysWhyItCannotPlay) {
  test::TempDir dir;
  Shell shell;
  // A missing file is refused, and the reason carries the file's errno text.
  EXPECT_EQ(shell.PlaySound(dir / "missing.wav"), 0);
  EXPECT_EQ(shell.lastError(), "cannot play " + dir / "missing.wav" + ": No such file or directory");
  EXPECT_EQ(shell.PlaySound(""), 0);
  // Not a sound: played or refused, but never silently.
  test::WriteFile(dir / "noise.wav", "not a wave file");
  // Either outcome passes, but a refusal must carry a "cannot play" reason.
  if (!shell.PlaySound(dir / "noise.wav")) {
    EXPECT_NE(shell.lastError().find("cannot play "), std::string::npos);
  }
}

}  // namespace
}  // namespace orbeko
