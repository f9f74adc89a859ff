// The X11 hooks against a real X server: clicks and keys typed with xdotool, a second X client that
// reports what reaches it, and an X server that goes away under the hooks.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "macro/RecordingWindow.h"
#include "platform/PollFdWatcher.h"
#include "platform/X11HookBackend.h"
#include "session/InputHooks.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

using test::Msg;
using test::RecordingWindow;

// A child process with its standard input and output on pipes.
class Child {
 public:
  explicit Child(std::vector<std::string> argv) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
  }
  ~Child() {
    if (stdin_ >= 0) ::close(stdin_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0) ::close(stdout_);
  }
  void Kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  // The next line of output, "" after `timeoutMs` without one.
  std::string ReadLine(int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const int left =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0) return "";
      pollfd p{stdout_, POLLIN, 0};
      if (::poll(&p, 1, left) <= 0) return "";
      char chunk[256];
      ssize_t n = ::read(stdout_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  std::string buffer_;
};

void Xdotool(const std::string& args) {
  ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
}

class X11HooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    probe_ = std::make_unique<Child>(std::vector<std::string>{ORBEKO_HOOK_PROBE});
    ASSERT_EQ(probe_->ReadLine(5000), "ready");
    ASSERT_EQ(hooks_.InstallHooks(&window_), 1) << hooks_.lastError();
    Xdotool("mousemove 200 150");
  }

  // Lets the hooks read what the server sent, then hands over what was posted.
  std::vector<Msg> Pump(std::size_t expected) {
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (window_.messages.size() < expected && Clock::now() < end) watcher_.RunOnce(50);
    watcher_.RunUntilQuiet(50);
    std::vector<Msg> out;
    out.swap(window_.messages);
    return out;
  }
  // What reached the second client up to its line `until` (which must come).
  std::vector<std::string> ProbeUntil(const std::string& until) {
    std::vector<std::string> lines;
    for (std::string line = probe_->ReadLine(3000); !line.empty(); line = probe_->ReadLine(3000)) {
      if (line == until) return lines;
      lines.push_back(line);
    }
    ADD_FAILURE() << "the second client never saw " << until;
    return lines;
  }

  PollFdWatcher watcher_;
  InputHooks hooks_{std::make_unique<X11HookBackend>(), watcher_};
  RecordingWindow window_;
  std::unique_ptr<Child> probe_;
};

constexpr std::uint32_t kAct = kMsgButtonActivity;
constexpr std::uint32_t kRec = kMsgRecordedInput;

TEST_F(X11HooksTest, InterceptedLeftClickIsSwallowedAndReportedThenReachesOthersAgain) {
  // Not intercepted: the second client gets the click, the hooks report and record it.
  Xdotool("click 1");
  EXPECT_THAT(Pump(3), ElementsAre(Msg{kAct, 0x201, 0}, Msg{kRec, 0x201, 0}, Msg{kRec, 0x202, 0}));
  EXPECT_THAT(ProbeUntil("release 1"), ElementsAre("press 1"));

  // Intercepted: one 0x7EB, and neither the press nor the release reaches the second client. The right
  // click after it shows the client was listening all along.
  hooks_.SetIntercept(MouseCode::kLeft, 0);
  Xdotool("click 1 click 3");
  EXPECT_THAT(Pump(4), ElementsAre(Msg{kAct, 0x201, 0}, Msg{kAct, 0x204, 0}, Msg{kRec, 0x204, 0}, Msg{kRec, 0x205, 0}));
  EXPECT_THAT(ProbeUntil("release 3"), ElementsAre("press 3"));

  // Taken off the list: the same click reaches it again.
  hooks_.SetIntercept(MouseCode::kLeft, 1);
  Xdotool("click 1");
  EXPECT_THAT(Pump(3), ElementsAre(Msg{kAct, 0x201, 0}, Msg{kRec, 0x201, 0}, Msg{kRec, 0x202, 0}));
  EXPECT_THAT(ProbeUntil("release 1"), ElementsAre("press 1"));
}

TEST_F(X11HooksTest, InterceptedWheelAndForwardButtonAreSwallowed) {
  hooks_.SetIntercept(MouseCode::kWheelUp, 0);
  hooks_.SetIntercept(MouseCode::kForward, 0);
  hooks_.SetRecording(0, 0);
  Xdotool("click 4 click 9 click 5 click 2");
  EXPECT_THAT(Pump(4),
              ElementsAre(Msg{kAct, 0x20A01, 0}, Msg{kAct, 0x2020B, 0}, Msg{kAct, 0x20A00, 0}, Msg{kAct, 0x207, 0}));
  EXPECT_THAT(ProbeUntil("release 2"), ElementsAre("press 5", "release 5", "press 2"));
}

TEST_F(X11HooksTest, ButtonsClickedWhileAnInterceptedOneIsHeldAreReportedOnce) {
  hooks_.SetIntercept(MouseCode::kLeft, 0);
  Xdotool("mousedown 1 click 3 mouseup 1");
  EXPECT_THAT(Pump(4), ElementsAre(Msg{kAct, 0x201, 0}, Msg{kAct, 0x204, 0}, Msg{kRec, 0x204, 0}, Msg{kRec, 0x205, 0}));
  // The grab is over: the next left click is intercepted again, a middle click reaches the client.
  Xdotool("click 1 click 2");
  EXPECT_THAT(Pump(4), ElementsAre(Msg{kAct, 0x201, 0}, Msg{kAct, 0x207, 0}, Msg{kRec, 0x207, 0}, Msg{kRec, 0x208, 0}));
  EXPECT_THAT(ProbeUntil("release 2"), ElementsAre("press 2"));
}

TEST_F(X11HooksTest, KeysOfOtherWindowsArriveAsVirtualKeys) {
  hooks_.SetRecording(1, 0);
  // (xdotool repeats the release of a modifier it typed, so the keys here are plain ones.)
  Xdotool("key a Return F5 1 space");
  EXPECT_THAT(Pump(10),
              ElementsAre(Msg{kRec, 0x41, 0}, Msg{kRec, 0x41, 0x80}, Msg{kRec, 0x0D, 0}, Msg{kRec, 0x0D, 0x80},
                          Msg{kRec, 0x74, 0}, Msg{kRec, 0x74, 0x80}, Msg{kRec, 0x31, 0}, Msg{kRec, 0x31, 0x80},
                          Msg{kRec, 0x20, 0}, Msg{kRec, 0x20, 0x80}));
}

// An X server of the test's own, to pull away from under the hooks.
TEST(X11HooksServerGone, HooksTurnOffWithoutACrash) {
  int displayPipe[2];
  ASSERT_EQ(::pipe(displayPipe), 0);
  Child server(
      {"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-nolisten", "tcp", "-screen", "0", "320x240x24"});
  ::close(displayPipe[1]);
  std::string number;
  char c;
  pollfd p{displayPipe[0], POLLIN, 0};
  while (::poll(&p, 1, 10000) > 0 && ::read(displayPipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(displayPipe[0]);
  if (number.empty()) GTEST_SKIP() << "Xvfb did not start";

  PollFdWatcher watcher;
  RecordingWindow window;
  InputHooks hooks(std::make_unique<X11HookBackend>(":" + number), watcher);
  ASSERT_EQ(hooks.InstallHooks(&window), 1) << hooks.lastError();
  hooks.SetIntercept(MouseCode::kLeft, 0);
  server.Kill();
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (hooks.installed() && Clock::now() < end) watcher.RunOnce(100);
  EXPECT_FALSE(hooks.installed());
  EXPECT_FALSE(hooks.lastError().empty());
  EXPECT_EQ(watcher.RunOnce(0), 0);          // the dead connection is no longer watched
  hooks.SetIntercept(MouseCode::kRight, 0);  // and changing the list touches nothing
  EXPECT_EQ(hooks.RemoveHooks(), 1);
}

// The pointer's motion comes from the X server whether or not the hooks are on, and nothing is watched
// once nobody listens. On a server of its own: grabs of the tests before cannot hold its pointer.
TEST(X11PointerMotion, ToldWithoutTheHooksUntilNobodyListens) {
  int displayPipe[2];
  ASSERT_EQ(::pipe(displayPipe), 0);
  Child server(
      {"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-nolisten", "tcp", "-screen", "0", "320x240x24"});
  ::close(displayPipe[1]);
  std::string number;
  char c;
  pollfd p{displayPipe[0], POLLIN, 0};
  while (::poll(&p, 1, 10000) > 0 && ::read(displayPipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(displayPipe[0]);
  if (number.empty()) GTEST_SKIP() << "Xvfb did not start";
  test::ScopedEnv display("DISPLAY", ":" + number);

  PollFdWatcher watcher;
  InputHooks hooks(std::make_unique<NullInputHookBackend>("switched off"), watcher);
  int moves = 0;
  const int id = hooks.AddMotionListener([&] { ++moves; });
  Xdotool("mousemove_relative -- 5 -5");  // a device's motion (an absolute move warps, as no mouse does)
  const auto end = Clock::now() + std::chrono::seconds(3);
  while (moves == 0 && Clock::now() < end) watcher.RunOnce(50);
  EXPECT_GT(moves, 0);
  watcher.RunUntilQuiet(100);
  moves = 0;
  Xdotool("click 1");  // a click is no motion
  watcher.RunUntilQuiet(200);
  EXPECT_EQ(moves, 0);
  hooks.RemoveMotionListener(id);
  EXPECT_EQ(watcher.RunOnce(0), 0);
}

}  // namespace
}  // namespace orbeko
