// The hook logic: which events become which messages, and which are swallowed.
#include "macro/RecordingWindow.h"
#include "session/InputHooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/PollFdWatcher.h"

namespace orbeko {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::Msg;
using test::RecordingWindow;

// A backend that starts when told and remembers what it was asked to swallow, and on which thread.
class FakeBackend final : public InputHookBackend {
 public:
  // Held by reference from the fixture, so a test can read it and change it after the backend
  // itself has been moved into the InputHooks.
  struct State {
    bool startable = true;
    bool started = false;
    InputHookSink* sink = nullptr;
    // One entry per SetSwallowed call, each a whole list, so back() is the list the backend was
    // last given and size() counts the calls.
    std::vector<std::vector<std::uint32_t>> swallowed;
    std::thread::id swallowThread;
    bool motion = false;  // reports the pointer's motion itself
  };
  explicit FakeBackend(State& state) : state_(state) {}
  const char* name() const override { return "fake"; }
  bool capturesKeys() const override { return true; }
  bool reportsMotion() const override { return state_.motion; }
  // When startable is false, Start fails with "no display" as the backend's error; otherwise it
  // keeps the sink, through which a test later plays a lost connection or pointer motion into the
  // hooks.
  bool Start(InputHookSink& sink, FdWatcher&) override {
    if (!state_.startable) {
      error_ = "no display";
      return false;
    }
    state_.started = true;
    state_.sink = &sink;
    return true;
  }
  void Stop() override { state_.started = false; }
  void SetSwallowed(const std::vector<std::uint32_t>& codes) override {
    state_.swallowed.push_back(codes);
    state_.swallowThread = std::this_thread::get_id();
  }

 private:
  State& state_;
};

class InputHooksTest : public ::testing::Test {
 protected:
  // hooks is declared after backend and watcher, so both are already built when it is; declaring
  // it first would hand it unconstructed members.
  InputHooksTest() : hooks(std::make_unique<FakeBackend>(backend), watcher) {}
  FakeBackend::State backend;
  PollFdWatcher watcher;
  InputHooks hooks;
  RecordingWindow window;
};

// The data word is unsigned, so a downward turn is the negated delta wrapped modulo 2^32; with
// {kWheel, 120} it gives the table its two wheel directions.
constexpr std::uint32_t kNegativeWheel = static_cast<std::uint32_t>(-MouseMessage::kWheelDelta);

struct MouseCase {
  const char* name;
  // Codes passed to SetIntercept before the events; recordMouse is the second argument of
  // SetRecording and report the argument of SetReporting.
  std::vector<std::uint32_t> intercepted;
  int recordMouse;
  int report;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> events;  // message, data
  // The expected return of OnMouseEvent for each event in turn, true meaning swallowed.
  std::vector<bool> swallowed;
  std::vector<Msg> posted;
};

class MouseEventTest : public InputHooksTest, public ::testing::WithParamInterface<MouseCase> {};

// Each case installs, sets the intercepts, recording, target and reporting, then feeds its events
// in order and compares both the swallow flags and every message posted to the window.
TEST_P(MouseEventTest, PostsAndSwallows) {
  const MouseCase& c = GetParam();
  ASSERT_EQ(hooks.InstallHooks(&window), 1);
  // A second argument of 0 adds the code to the intercept list and 1 takes it off, as the
  // intercept list test shows.
  for (std::uint32_t code : c.intercepted) hooks.SetIntercept(code, 0);
  hooks.SetRecording(0, c.recordMouse);
  hooks.SetTarget(&window);
  hooks.SetReporting(c.report);
  std::vector<bool> swallowed;
  for (auto [message, data] : c.events) swallowed.push_back(hooks.OnMouseEvent(message, data));
  EXPECT_EQ(swallowed, c.swallowed);
  EXPECT_EQ(window.messages, c.posted);
}

using namespace MouseMessage;
constexpr std::uint32_t kAct = kMsgButtonActivity;
constexpr std::uint32_t kRec = kMsgRecordedInput;

// Read together, the cases say: an intercepted button is swallowed on press and release and posts
// one kAct for the press only, even with reporting off; an unintercepted press posts kAct when
// reporting is on, and both edges post kRec when mouse recording is on. PlainLeftClick, for
// example, posts kAct 0x201 and kRec 0x201 on the press and only kRec 0x202 on the release. A
// wheel turn has no release, so the kLeftUp after an intercepted turn is passed through.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseEventTest,
    ::testing::Values(MouseCase{"InterceptedLeftClick",
                                {MouseCode::kLeft},
                                1,
                                1,
                                {{kLeftDown, 0}, {kLeftUp, 0}},
                                {true, true},
                                {{kAct, 0x201, 0}}},
                      MouseCase{"PlainLeftClickReportedAndRecorded",
                                {},
                                1,
                                1,
                                {{kLeftDown, 0}, {kLeftUp, 0}},
                                {false, false},
                                {{kAct, 0x201, 0}, {kRec, 0x201, 0}, {kRec, 0x202, 0}}},
                      MouseCase{"InterceptedRightClickLeavesOtherButtonsAlone",
                                {MouseCode::kRight},
                                0,
                                1,
                                {{kRightDown, 0}, {kMiddleDown, 0}, {kMiddleUp, 0}, {kRightUp, 0}},
                                {true, false, false, true},
                                {{kAct, 0x204, 0}, {kAct, 0x207, 0}}},
                      MouseCase{"InterceptedWheelUpHasNoReleaseToSwallow",
                                {MouseCode::kWheelUp},
                                1,
                                1,
                                {{kWheel, 120}, {kLeftUp, 0}},
                                {true, false},
                                {{kAct, 0x20A01, 0}, {kRec, 0x202, 0}}},
                      MouseCase{"WheelDownNotIntercepted",
                                {MouseCode::kWheelUp},
                                1,
                                1,
                                {{kWheel, kNegativeWheel}},
                                {false},
                                {{kAct, 0x20A00, 0}, {kRec, 0x20A00, 0}}},
                      MouseCase{"InterceptedForwardButton",
                                {MouseCode::kForward},
                                1,
                                1,
                                {{kXDown, kXButton2}, {kXUp, kXButton2}},
                                {true, true},
                                {{kAct, 0x2020B, 0}}},
                      MouseCase{"BackButtonRecordedWithItsData",
                                {MouseCode::kForward},
                                1,
                                1,
                                {{kXDown, kXButton1}, {kXUp, kXButton1}},
                                {false, false},
                                {{kAct, 0x1020B, 0}, {kRec, 0x1020B, 0}, {kRec, 0x1020C, 0}}},
                      MouseCase{"MovementNeverPosted", {}, 1, 1, {{kMove, 0}}, {false}, {}},
                      MouseCase{
                          "ReportingAndRecordingOff", {}, 0, 0, {{kLeftDown, 0}, {kLeftUp, 0}}, {false, false}, {}},
                      MouseCase{"InterceptedPressReportedWithReportingOff",
                                {MouseCode::kMiddle},
                                0,
                                0,
                                {{kMiddleDown, 0}, {kMiddleUp, 0}},
                                {true, true},
                                {{kAct, 0x207, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two events for 0x41 are posted before any SetRecording call, the release carrying flag 0x80;
// SetRecording(0, 1) turns key recording off, so 0x42 posts nothing.
TEST_F(InputHooksTest, KeysArePostedWithTheirFlagsAndNeverSwallowed) {
  hooks.InstallHooks(&window);
  hooks.OnKeyEvent(0x41, 0);
  hooks.OnKeyEvent(0x41, kKeyFlagReleased);
  hooks.SetRecording(0, 1);
  hooks.OnKeyEvent(0x42, 0);
  EXPECT_THAT(window.messages, ElementsAre(Msg{kRec, 0x41, 0}, Msg{kRec, 0x41, 0x80}));
}

// Thirteen adds leave twelve codes, 13 being refused, and adding 5 again makes no second entry;
// IsIntercepted answers 1 or 0.
TEST_F(InputHooksTest, InterceptListAddsOnceKeepsTwelveAndRemoves) {
  hooks.InstallHooks(&window);
  for (std::uint32_t code = 1; code <= 13; ++code) hooks.SetIntercept(code, 0);
  hooks.SetIntercept(5, 0);
  EXPECT_EQ(hooks.InterceptedCodes().size(), 12u);
  EXPECT_EQ(hooks.IsIntercepted(12), 1);
  EXPECT_EQ(hooks.IsIntercepted(13), 0);

  hooks.SetIntercept(5, 1);
  EXPECT_EQ(hooks.IsIntercepted(5), 0);
  hooks.SetIntercept(13, 0);  // takes the freed entry
  EXPECT_EQ(hooks.IsIntercepted(13), 1);
  // The backend heard every change on this thread.
  ASSERT_FALSE(backend.swallowed.empty());
  // The backend receives the whole list on each change, so its latest copy matches the hooks' own.
  EXPECT_EQ(backend.swallowed.back(), hooks.InterceptedCodes());
}

// With key recording on the target stays on the page; turning both kinds of recording off puts the
// target back on the window given to InstallHooks.
TEST_F(InputHooksTest, RecordingOffSendsTheTargetHome) {
  RecordingWindow page;
  hooks.InstallHooks(&window);
  hooks.SetTarget(&page);
  hooks.SetRecording(1, 0);
  EXPECT_EQ(hooks.target(), &page);
  hooks.SetRecording(0, 0);
  EXPECT_EQ(hooks.target(), &window);
  hooks.OnKeyEvent(0x41, 0);  // recording is off: nothing
  EXPECT_THAT(page.messages, IsEmpty());
}

// Forgetting the target falls back to the install window, forgetting that leaves no target, and an
// event must then post to nothing.
TEST_F(InputHooksTest, ForgottenWindowIsNotPostedTo) {
  RecordingWindow page;
  hooks.InstallHooks(&window);
  hooks.SetTarget(&page);
  hooks.ForgetWindow(&page);
  EXPECT_EQ(hooks.target(), &window);
  hooks.ForgetWindow(&window);
  EXPECT_EQ(hooks.target(), nullptr);
  hooks.OnMouseEvent(kLeftDown, 0);  // posts nowhere, does not crash
}

TEST_F(InputHooksTest, InterceptChangedOnAWorkerReachesTheBackendOnTheLoopThread) {
  hooks.InstallHooks(&window);
  // Cleared so only the worker's change is counted.
  backend.swallowed.clear();
  std::thread worker([this] { hooks.SetIntercept(MouseCode::kWheelDown, 0); });
  worker.join();
  // The worker's change is queued rather than passed on; the backend hears it only when this
  // thread runs the watcher.
  EXPECT_TRUE(backend.swallowed.empty());  // not from the worker
  watcher.RunUntilQuiet();
  ASSERT_EQ(backend.swallowed.size(), 1u);
  EXPECT_THAT(backend.swallowed[0], ElementsAre(MouseCode::kWheelDown));
  EXPECT_EQ(backend.swallowThread, std::this_thread::get_id());
}

// A failed install keeps the backend's reason; once installed, OnBackendLost through the sink
// turns the hooks off and replaces lastError with the reason it was given.
TEST_F(InputHooksTest, InstallFailsWithTheBackendsReasonAndLostBackendTurnsHooksOff) {
  backend.startable = false;
  EXPECT_EQ(hooks.InstallHooks(&window), 0);
  EXPECT_FALSE(hooks.installed());
  EXPECT_EQ(hooks.lastError(), "no display");

  backend.startable = true;
  ASSERT_EQ(hooks.InstallHooks(&window), 1);
  backend.sink->OnBackendLost("the X server went away");
  EXPECT_FALSE(hooks.installed());
  EXPECT_EQ(hooks.lastError(), "the X server went away");
}

// Each listener gets its own id; removing the first leaves the second, so two motions count 1 and
// 2, and motion posts nothing to the window.
TEST_F(InputHooksTest, MotionReachesEveryListenerUntilItIsRemovedAndPostsNothing) {
  backend.motion = true;
  ASSERT_EQ(hooks.InstallHooks(&window), 1);
  int first = 0, second = 0;
  const int id = hooks.AddMotionListener([&] { ++first; });
  hooks.AddMotionListener([&] { ++second; });
  backend.sink->OnPointerMotion();
  hooks.RemoveMotionListener(id);
  backend.sink->OnPointerMotion();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_TRUE(window.messages.empty());
}

// A NullInputHookBackend installs nothing whatever reason string it is built with, and names
// itself "none".
TEST(InputHooksNull, NullBackendInstallsNothing) {
  PollFdWatcher watcher;
  InputHooks hooks(std::make_unique<NullInputHookBackend>("no X11 display and no Wayland session"), watcher);
  RecordingWindow window;
  EXPECT_EQ(hooks.InstallHooks(&window), 0);
  EXPECT_STREQ(hooks.backendName(), "none");
}

}  // namespace
}  // namespace orbeko
