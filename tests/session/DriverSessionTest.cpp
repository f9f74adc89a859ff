// The driver session on the emulated mouse: its retrying open, arrival and removal as a running program
// sees them, an apply on the caller's thread, and the file commands the command line and the window share.
#include "session/DriverSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "config/Statistics.h"
#include "device/EmulatedMouse.h"
#include "platform/FileUtil.h"
#include "platform/PollFdWatcher.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// What the session reported, in order, from whichever thread.
class RecordingEvents final : public SessionEvents {
 public:
  void ApplyProgress(int) override {}
  void ApplyFinished(const ApplySequence::Outcome&) override {}
  void ArrivalOpened(bool opened) override { Add(opened ? "opened" : "gave up"); }
  void MouseRemoved(bool applyRunning) override { Add(applyRunning ? "removed during an apply" : "removed"); }
  std::vector<std::string> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // Waits for the arrival opener's answer (it comes from its own thread).
  bool WaitFor(std::size_t count) {
    for (int i = 0; i < 500; ++i) {
      if (seen().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

 private:
  void Add(std::string what) {
    std::lock_guard lock(mutex_);
    seen_.push_back(std::move(what));
  }
  std::mutex mutex_;
  std::vector<std::string> seen_;
};

class DriverSessionTest : public ::testing::Test {
 protected:
  DriverSessionTest()
      : session_({.dataFolder = dir_.path(), .deviceModel = "K46", .emulate = true}, notifier_, pauses_) {
    EXPECT_TRUE(session_.LinkAvailable());
  }
  EmulatedMouse& mouse() { return *session_.emulatedMouse(); }

  test::TempDir dir_;
  test::RecordingNotifier notifier_;
  RecordingSleeper pauses_;
  DriverSession session_;
};

// The two ways of trying: at start-up a pause after every failure, after an arrival a pause between tries.
TEST_F(DriverSessionTest, OpenTriesAndPausesAsItsRetriesSay) {
  struct Case {
    const char* name;
    DriverSession::OpenRetries retries;
    bool present;
    int cancelAfter;  // tries before the caller cancels; 0: never
    bool opened;
    std::vector<std::uint32_t> pauses;
  } cases[] = {
      {"present at start-up", DriverSession::kStartRetries, true, 0, true, {}},
      {"absent at start-up", DriverSession::kStartRetries, false, 0, false, std::vector<std::uint32_t>(10, 500)},
      {"absent after an arrival", DriverSession::kArrivalRetries, false, 0, false, {2500, 2500, 2500}},
      {"cancelled after three", DriverSession::kStartRetries, false, 3, false, {500, 500, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.present) {
      mouse().Plug();
    } else {
      mouse().Unplug();
    }
    pauses_.clear();
    int tries = 0;
    const Status opened = session_.Open(c.retries, [&] { return c.cancelAfter != 0 && ++tries > c.cancelAfter; });
    EXPECT_EQ(opened.has_value(), c.opened);
    EXPECT_EQ(session_.IsOpen(), c.opened);
    EXPECT_EQ(pauses_.waits(), c.pauses);
    // A failure says why, in the link's words.
    if (!c.opened) {
      EXPECT_NE(opened.error().reason, "");
    }
  }
}

// Unplugged while open: one removal for the mouse's several nodes and the link closed; plugged back: one
// open off the caller's thread; after IgnoreArrivals a plug opens nothing.
TEST_F(DriverSessionTest, ArrivalAndRemovalAreActedOnOncePerPlug) {
  PollFdWatcher watcher;
  RecordingEvents events;
  ASSERT_TRUE(session_.Open(DriverSession::kStartRetries));
  ASSERT_EQ(session_.Watch(watcher, events), 1);

  mouse().Unplug();
  watcher.RunUntilQuiet();
  EXPECT_EQ(events.seen(), (std::vector<std::string>{"removed"}));
  EXPECT_FALSE(session_.IsOpen());
  EXPECT_FALSE(session_.device().IsOpen());

  mouse().Plug();
  watcher.RunUntilQuiet();
  ASSERT_TRUE(events.WaitFor(2));
  EXPECT_EQ(events.seen(), (std::vector<std::string>{"removed", "opened"}));
  EXPECT_TRUE(session_.FinishArrival(true));
  EXPECT_TRUE(session_.IsOpen());
  EXPECT_TRUE(session_.device().IsOpen());

  // A second arrival of an open mouse (another of its nodes) opens nothing again.
  mouse().Unplug();
  session_.IgnoreArrivals();
  watcher.RunUntilQuiet();
  mouse().Plug();
  watcher.RunUntilQuiet();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(events.seen(), (std::vector<std::string>{"removed", "opened", "removed"}));

  session_.Shutdown();
  mouse().Unplug();
  watcher.RunUntilQuiet();
  EXPECT_EQ(events.seen().size(), 3u) << "nothing is reported after the shutdown";
}

TEST_F(DriverSessionTest, AnApplyOnTheCallersThreadWritesTheProfileAndRehearsesThePointer) {
  session_.profiles().LoadProfileStore();
  session_.macros().LoadMacroLibrary();
  ASSERT_TRUE(session_.CheckApply());
  ASSERT_TRUE(session_.Open(DriverSession::kStartRetries));
  mouse().ClearTransfers();
  std::vector<int> progress;
  const ApplySequence::Outcome outcome = session_.ApplyNow([&](int percent) { progress.push_back(percent); });
  EXPECT_TRUE(outcome.succeeded()) << outcome.Line();
  EXPECT_EQ(progress.back(), 100);
  EXPECT_FALSE(mouse().Transfers().empty());
  ASSERT_NE(session_.pointerRehearsal(), nullptr);
  EXPECT_FALSE(session_.pointerRehearsal()->calls.empty()) << "the emulated mouse leaves the desktop alone";

  // A refused command: the outcome keeps the link's reason.
  mouse().FailCommand(0x12, 1);  // the button map
  EXPECT_EQ(session_.ApplyNow(nullptr).code, ApplySequence::kFailButtonMap);
}

TEST_F(DriverSessionTest, AProfileUsingMacrosIsNotAppliedWithoutTheLibrary) {
  session_.profiles().LoadProfileStore();
  session_.profiles().buttonMacroTable()[3] = 0x16000001;
  // The library's file is a folder: it cannot be read.
  std::filesystem::create_directories(session_.macros().Path());
  session_.macros().LoadMacroLibrary();
  const Status ready = session_.CheckApply();
  ASSERT_FALSE(ready);
  EXPECT_NE(ready.error().reason.find(session_.macros().Path()), std::string::npos);
}

TEST_F(DriverSessionTest, ProfileFilesAndStatisticsThroughTheSession) {
  session_.profiles().LoadProfileStore();
  const std::string exported = dir_.path() + "/exported.cfg";
  const Result<std::string> out = session_.ExportProfile(exported);
  ASSERT_TRUE(out) << out.error().reason;
  EXPECT_EQ(std::filesystem::file_size(exported), kExportFileSize);
  const Result<std::string> in = session_.ImportProfile(exported);
  EXPECT_TRUE(in) << in.error().reason;

  // A file that is no profile: the documented text, then why.
  const Result<std::string> missing = session_.ImportProfile(dir_.path() + "/nonexistent.cfg");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().reason.find("is an invaild Profile! ("), std::string::npos) << missing.error().reason;

  const std::string stats = JoinPath(dir_.path(), kStatisticsFileName);
  test::WriteFile(stats, std::string(24, '\x07'));
  ASSERT_TRUE(session_.ReadStatistics());
  EXPECT_EQ(session_.ReadStatistics()->leftPresses, 0x07070707u);
  ASSERT_TRUE(session_.ResetStatistics());
  EXPECT_EQ(test::ReadFile(stats), std::string(24, '\0'));
  EXPECT_EQ(session_.ReadStatistics()->leftPresses, 0u);
}

// Six clicks counted by a running program, then a reset through the session: the next save writes zeros,
// not the six again (the counters are the session's, not a copy in the page).
TEST_F(DriverSessionTest, AResetReachesTheLiveCountersOfARunningProgram) {
  UsageCounters& counters = session_.counters();
  counters.Load();
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(counters.Count(MouseCode::kLeft));
  ASSERT_TRUE(counters.Save());
  counters.Count(MouseCode::kRight);
  EXPECT_EQ(session_.ReadStatistics()->Clicks(), 7u) << "the live numbers, newer than the file";
  ASSERT_TRUE(session_.ResetStatistics());
  EXPECT_EQ(counters.record().Clicks(), 0u);
  counters.Save();
  EXPECT_EQ(test::ReadFile(counters.path()), std::string(24, '\0'));
}

}  // namespace
}  // namespace orbeko
