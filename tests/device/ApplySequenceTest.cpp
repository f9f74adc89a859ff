// The apply sequence on the emulated mouse: what reaches the device, in which order, with which pauses.
#include "device/ApplySequence.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "config/MacroLibrary.h"
#include "device/CUSBDriver.h"
#include "device/EmulatedMouse.h"
#include "device/MacroEncoder.h"
#include "session/ApplyWorker.h"
#include "session/SessionEvents.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

class RecordingIntercepts final : public InterceptList {
 public:
  void SetIntercept(std::uint32_t mouseEvent, int remove) override { calls.emplace_back(mouseEvent, remove); }
  std::vector<std::pair<std::uint32_t, int>> calls;
};

// What the apply worker tells the session's receiver: progress and outcomes, in order.
class RecordingEvents final : public SessionEvents {
 public:
  void ApplyProgress(int percent) override {
    std::lock_guard lock(mutex);
    progress.push_back(percent);
  }
  void ApplyFinished(const ApplySequence::Outcome& outcome) override {
    std::lock_guard lock(mutex);
    outcomes.push_back(outcome.code);
  }
  void ArrivalOpened(bool) override {}
  void MouseRemoved(bool) override {}
  std::size_t Answers() {
    std::lock_guard lock(mutex);
    return outcomes.size();
  }
  std::mutex mutex;
  std::vector<int> progress;
  std::vector<int> outcomes;
};

MacroRecord Macro(std::int32_t id, std::uint32_t vk) {
  MacroRecord r;
  std::memset(&r, 0, sizeof r);
  r.size = 4108;
  r.magic = kMacroMagic;
  r.id = id;
  r.loop = 1;
  r.count = 2;
  r.events[0] = MakeMacroEvent(kMacroKeyDown, vk);
  r.events[1] = MakeMacroEvent(kMacroKeyUp, vk);
  return r;
}

class ApplySequenceTest : public ::testing::Test {
 protected:
  ApplySequenceTest()
      : device_(mouse_, deviceSleeper_),
        macros_(dir_.path(), notifier_, sleeper_),
        sequence_(device_, macros_, pointer_, sleeper_) {
    FillDefaultProfile(profile_);
    EXPECT_EQ(device_.OpenDevice(), 1);
    mouse_.ClearTransfers();
    sleeper_.clear();
  }

  int Run() {
    return sequence_
        .Run(
            profile_, macroTable_, [this](int p) { progress_.push_back(p); }, &intercepts_)
        .code;
  }

  test::TempDir dir_;
  test::RecordingNotifier notifier_;
  RecordingSleeper sleeper_, deviceSleeper_;  // the sequence's own pauses, the device link's
  EmulatedMouse mouse_;
  CUSBDriver device_;
  MacroLibrary macros_;
  RecordingPointerSettings pointer_;
  ApplySequence sequence_;
  ProfileConfig profile_;
  std::array<std::int32_t, kButtonCount> macroTable_{};
  RecordingIntercepts intercepts_;
  std::vector<int> progress_;
};

TEST_F(ApplySequenceTest, DefaultProfile) {
  ASSERT_EQ(Run(), ApplySequence::kSucceeded);
  const EmulatedMouseState state = mouse_.State();
  const std::array<std::uint32_t, 16> map = {0x00F00001, 0x00F10001, 0x00F20001, 0x00030007, 0x00F30001, 0x00F40001,
                                             0,          0x0003000C, 0,          0,          0,          0,
                                             0,          0,          0x00010004, 0x00020004};
  EXPECT_EQ(state.buttonMap, map);
  const std::array<std::uint8_t, 16> dpi = {0x03, 0x04, 0x06, 0x08, 0x0C, 0x80, 0x80, 0x80,
                                            0x03, 0x04, 0x06, 0x08, 0x0C, 0x80, 0x80, 0x80};
  EXPECT_EQ(state.dpiTable, dpi);
  EXPECT_EQ(state.selectedDpiLevel, 3);
  EXPECT_EQ(state.ledColor, 0x000000FFu);
  EXPECT_EQ(state.ledMode, 4);
  EXPECT_EQ(state.ledParam1, 10);
  EXPECT_EQ(state.ledParam2, 2);
  EXPECT_EQ(state.bodyLight, 0xA0);
  EXPECT_EQ(state.reportRate, 1);
  EXPECT_EQ(progress_, (std::vector<int>{0, 7, 14, 21, 28, 35, 42, 49, 60, 70, 75, 80, 90, 100}));
  EXPECT_EQ(pointer_.calls, (std::vector<RecordingPointerSettings::Call>{
                                {"acceleration", 0, 0, 0}, {"speed", 10, 0, 0}, {"wheel", 3, 0, 0}}));
  // Intercepts of buttons 0..6 are removed; none is added back.
  ASSERT_EQ(intercepts_.calls.size(), 7u);
  for (const auto& call : intercepts_.calls) EXPECT_EQ(call.second, 1);
  // The sequence's own pauses: 50 ms after each of the eight buttons, 300 ms before success (the
  // command pauses of the device link come on top).
  EXPECT_EQ(sleeper_.waits(), (std::vector<std::uint32_t>{50, 50, 50, 50, 50, 50, 50, 50, 300}));
}

TEST_F(ApplySequenceTest, MacroButtonsGetSlotsInButtonOrder) {
  MacroRecord second = Macro(0x16000002, 0x42), first = Macro(0x16000001, 0x41);
  macros_.StoreMacroRecord(&second);
  macros_.StoreMacroRecord(&first);
  profile_.buttons[3].functionCode = kFunctionMacro;
  profile_.buttons[4].functionCode = kFunctionMacro;
  macroTable_[3] = 0x16000002;  // the higher id on the lower button
  macroTable_[4] = 0x16000001;
  const std::size_t storing = sleeper_.waits().size();  // the library's own pauses while storing
  ASSERT_EQ(Run(), ApplySequence::kSucceeded);
  const EmulatedMouseState state = mouse_.State();
  EXPECT_EQ(state.buttonMap[5], MacroDeviceCode(1, 33));  // button 3 -> map slot 5, device slot 1
  EXPECT_EQ(state.buttonMap[4], MacroDeviceCode(2, 33));  // button 4 -> map slot 4, device slot 2
  MacroStreamBytes expected;
  EncodeMacroStream(second, expected);
  ASSERT_EQ(state.macroSlots[1].size(), 1024u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), state.macroSlots[1].begin()));
  EXPECT_EQ(state.macroSlots[2][2], 0x01);
  EXPECT_EQ(state.macroSlots[2][3], 0x04) << "slot 2 plays A";
  // Each download is followed by its own 50 ms before the button's pause: buttons 3 and 4 wait twice.
  const std::vector<std::uint32_t> waits = sleeper_.waits();
  EXPECT_EQ(std::vector<std::uint32_t>(waits.begin() + static_cast<std::ptrdiff_t>(storing), waits.end()),
            (std::vector<std::uint32_t>{50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 300}));
}

TEST_F(ApplySequenceTest, MissingMacroKeepsTheFactoryFunction) {
  profile_.buttons[0].functionCode = kFunctionMacro;
  macroTable_[0] = 0x16000099;
  ASSERT_EQ(Run(), ApplySequence::kSucceeded);
  EXPECT_EQ(mouse_.State().buttonMap[0], 0x00F00001u);
  EXPECT_TRUE(mouse_.State().macroSlots[1].empty());
}

TEST_F(ApplySequenceTest, DpiTableCasesAndLevel) {
  const std::int32_t levels[8] = {500, 1250, 0, 0, 0, 0, 0, 0};
  std::copy(std::begin(levels), std::end(levels), profile_.dpiLevels);
  ASSERT_EQ(Run(), ApplySequence::kSucceeded);
  const std::array<std::uint8_t, 16> dpi = {0x02, 0x05, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                            0x02, 0x05, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  EXPECT_EQ(mouse_.State().dpiTable, dpi);
  EXPECT_EQ(mouse_.State().selectedDpiLevel, 2);

  const std::int32_t odd[8] = {4000, 7000, 333, 3500, 250, 1500, 0, 0};
  int n = 0;
  const auto table = ApplySequence::BuildDpiTable(odd, &n);
  EXPECT_EQ(n, 4) << "333 has no code; only five levels count";
  EXPECT_EQ(table[0], 0x28);
  EXPECT_EQ(table[1], 0x2E);
  EXPECT_EQ(table[2], 0x80);
  EXPECT_EQ(table[3], 14);
  EXPECT_EQ(table[4], 1);
  EXPECT_EQ(table[5], 0x80) << "the sixth level is never sent";
}

TEST_F(ApplySequenceTest, LedModesAndAdvancedFunctions) {
  profile_.ledMode = 5;
  profile_.buttons[5].functionCode = kFunctionAdvanced;
  ASSERT_EQ(Run(), ApplySequence::kSucceeded);
  EXPECT_EQ(mouse_.State().ledMode, 0);
  EXPECT_EQ(mouse_.State().ledParam1, 0);
  EXPECT_EQ(mouse_.State().bodyLight, 0xB0);
  EXPECT_EQ(mouse_.State().buttonMap[14], 0x00010004u) << "wheel forward keeps its factory code";
  EXPECT_NE(std::find(intercepts_.calls.begin(), intercepts_.calls.end(), std::make_pair(0x20A01u, 0)),
            intercepts_.calls.end());
  ProfileConfig p = profile_;
  p.ledMode = 1;
  p.ledBrightness = 7;
  EXPECT_EQ(ApplySequence::LedEffectFor(p), (std::array<int, 3>{1, 7, 1}));
  p.ledMode = 2;
  p.breathingSpeed = 4;
  EXPECT_EQ(ApplySequence::LedEffectFor(p), (std::array<int, 3>{2, 4, 1}));
  p.ledMode = 3;
  EXPECT_EQ(ApplySequence::LedEffectFor(p), (std::array<int, 3>{3, 2, 3}));
}

TEST_F(ApplySequenceTest, AFailingCommandStopsTheSequence) {
  mouse_.FailCommand(0x0C);  // the LED colour
  const ApplySequence::Outcome outcome = sequence_.Run(profile_, macroTable_, nullptr, &intercepts_);
  EXPECT_EQ(outcome.code, ApplySequence::kFailLedColor);
  // The outcome keeps the link's reason beside the step's fixed text.
  EXPECT_EQ(outcome.cause.reason, "the mouse refused a feature report");
  EXPECT_EQ(outcome.Line(), "Write mouse LED color failed. (the mouse refused a feature report)");
  mouse_.ClearTransfers();
  EXPECT_EQ(Run(), ApplySequence::kFailLedColor);
  EXPECT_STREQ(ApplySequence::FailureText(ApplySequence::kFailLedColor), "Write mouse LED color failed.\n");
  // Nothing after the failed command reached the mouse.
  for (const auto& t : mouse_.Transfers()) {
    if (t.kind == EmulatedTransfer::kSetFeature && t.report.size() > 1 && t.ok) {
      EXPECT_TRUE(t.report[1] == 0x12) << "only the button map went through, got command " << int(t.report[1]);
    }
  }
  EXPECT_EQ(progress_.back(), 60);
}

TEST_F(ApplySequenceTest, WorkerReportsSuccessAndFailureToTheSessionsEvents) {
  ManualResetEvent event;
  RecordingEvents events;
  ApplyWorker worker(sequence_, profile_, macroTable_, event, events, &intercepts_, sleeper_);
  worker.Start();
  event.Set();
  for (int i = 0; i < 500 && events.Answers() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  mouse_.FailCommand(0x11);  // the DPI table
  event.Set();
  for (int i = 0; i < 500 && events.Answers() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  worker.Stop();
  ASSERT_EQ(events.outcomes, (std::vector<int>{ApplySequence::kSucceeded, ApplySequence::kFailDpi}));
  EXPECT_EQ(worker.lastOutcome().code, ApplySequence::kFailDpi);
  EXPECT_EQ(worker.idle.load(), 0) << "the receiver sets it back when it handles the answer";
  ASSERT_GE(events.progress.size(), 14u);
  EXPECT_EQ(events.progress.front(), 0);
  EXPECT_EQ(events.progress[13], 100);
}

}  // namespace
}  // namespace orbeko

namespace orbeko {
namespace {

// Counts the device link's pauses (one after each command) and pulls the plug at the n-th.
class UnplugAtPause final : public Sleeper {
 public:
  UnplugAtPause(EmulatedMouse& mouse, int n) : mouse_(mouse), n_(n) {}
  void Sleep(std::uint32_t) override {
    if (++count_ == n_) mouse_.Unplug();
  }

 private:
  EmulatedMouse& mouse_;
  int n_;
  int count_ = 0;
};

// The failure code the sequence must report when `command` is the first that does not go through, or
// kSucceeded for the commands whose result is ignored (macro download, DPI level, report rate).
int ExpectedFailure(std::uint8_t command) {
  switch (command) {
    case 0x12:
      return ApplySequence::kFailButtonMap;
    case 0x0C:
      return ApplySequence::kFailLedColor;
    case 0x0D:
      return ApplySequence::kFailLedEffect;
    case 0x03:
      return ApplySequence::kFailBodyLight;
    case 0x11:
      return ApplySequence::kFailDpi;
    default:
      return ApplySequence::kSucceeded;
  }
}

// A failure of each command (and of each data phase), and an unplug after every command: the sequence
// stops with that command's failure code, sends nothing after it, and never hangs.
TEST(ApplySequenceFaults, EachCommandFailingAndAnUnplugAtEachPoint) {
  test::TempDir dir;
  test::RecordingNotifier notifier;
  RecordingSleeper pauses;
  MacroLibrary macros(dir.path(), notifier, pauses);
  MacroRecord macro = Macro(0x16000001, 'A');
  ASSERT_EQ(macros.StoreMacroRecord(&macro), 1);
  ProfileConfig profile;
  FillDefaultProfile(profile);
  profile.buttons[3].functionCode = 6;  // a macro button, so a macro download is among the commands
  std::array<std::int32_t, kButtonCount> table{};
  table[3] = 0x16000001;
  RecordingPointerSettings pointer;

  struct Case {
    const char* name;
    std::uint8_t command;
    bool dataPhase;
  } cases[] = {
      {"button map", 0x12, false}, {"button map data", 0x12, true}, {"macro download", 0x13, false},
      {"macro data", 0x13, true},  {"LED colour", 0x0C, false},     {"LED effect", 0x0D, false},
      {"body light", 0x03, false}, {"DPI table", 0x11, false},      {"DPI table data", 0x11, true},
      {"DPI level", 0x0B, false},  {"report rate", 0x01, false},
  };
  for (const Case& c : cases) {
    EmulatedMouse mouse;
    RecordingSleeper linkPauses;
    CUSBDriver device(mouse, linkPauses);
    ASSERT_EQ(device.OpenDevice(), 1);
    if (c.dataPhase) {
      mouse.FailDataReports(c.command);
    } else {
      mouse.FailCommand(c.command);
    }
    ApplySequence sequence(device, macros, pointer, pauses);
    EXPECT_EQ(sequence
                  .Run(
                      profile, table, [](int) {}, nullptr)
                  .code,
              ExpectedFailure(c.command))
        << c.name;
    if (ExpectedFailure(c.command) == ApplySequence::kSucceeded) continue;
    // Nothing after the failed command reached the mouse.
    bool failed = false;
    for (const auto& t : mouse.Transfers()) {
      if (t.kind != EmulatedTransfer::kSetFeature || t.report.size() < 2) continue;
      EXPECT_FALSE(failed) << c.name << ": command " << int(t.report[1]) << " sent after the failure";
      failed = failed || !t.ok;
    }
  }

  // Unplugged after the n-th command, for every n until the sequence gets through whole.
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 200) << "the sequence never finished";
    EmulatedMouse mouse;
    UnplugAtPause unplug(mouse, n);
    CUSBDriver device(mouse, unplug);
    ASSERT_EQ(device.OpenDevice(), 1);
    ApplySequence sequence(device, macros, pointer, pauses);
    const int result = sequence
                           .Run(
                               profile, table, [](int) {}, nullptr)
                           .code;
    // The first failed command whose result counts (a data report belongs to the command before it;
    // a failed macro download, DPI level or report rate goes unreported, and the next command fails).
    std::uint8_t firstFailed = 0, command = 0;
    for (const auto& t : mouse.Transfers()) {
      if (t.kind == EmulatedTransfer::kSetFeature && t.report.size() >= 2) command = t.report[1];
      if (!t.ok && ExpectedFailure(command) != ApplySequence::kSucceeded) {
        firstFailed = command;
        break;
      }
    }
    if (firstFailed == 0) {
      EXPECT_EQ(result, ApplySequence::kSucceeded) << "unplugged after command " << n;
      break;
    }
    EXPECT_EQ(result, ExpectedFailure(firstFailed))
        << "unplugged after command " << n << ", first failed " << int(firstFailed);
  }
}

// A thousand applies in a row through the worker, a random command failing in some: every one ends
// with exactly one answer, the right one, and the worker is never left busy.
TEST(ApplySequenceFaults, AThousandAppliesWithRandomFailures) {
  test::TempDir dir;
  test::RecordingNotifier notifier;
  RecordingSleeper pauses, linkPauses;
  MacroLibrary macros(dir.path(), notifier, pauses);
  ProfileConfig profile;
  FillDefaultProfile(profile);
  std::array<std::int32_t, kButtonCount> table{};
  RecordingPointerSettings pointer;
  EmulatedMouse mouse;
  CUSBDriver device(mouse, linkPauses);
  ASSERT_EQ(device.OpenDevice(), 1);
  ApplySequence sequence(device, macros, pointer, pauses);
  ManualResetEvent event;
  RecordingEvents events;
  ApplyWorker worker(sequence, profile, table, event, events, nullptr, pauses);
  worker.Start();
  const std::uint8_t commands[] = {0x12, 0x0C, 0x0D, 0x03, 0x11, 0x0B, 0x01};
  std::mt19937 random(1215);
  for (int round = 0; round < 1000; ++round) {
    mouse.ClearFailures();
    mouse.ClearTransfers();
    const bool fail = random() % 3 == 0;
    const std::uint8_t command = commands[random() % std::size(commands)];
    if (fail) mouse.FailCommand(command, 1);
    worker.idle = 0;  // as the window does before it wakes the worker
    event.Set();
    const std::size_t answers = static_cast<std::size_t>(round) + 1;
    for (int wait = 0; wait < 2000 && events.Answers() < answers; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(events.Answers(), answers) << "round " << round << " got no answer, or more than one";
    const int expected = fail ? ExpectedFailure(command) : ApplySequence::kSucceeded;
    std::lock_guard lock(events.mutex);
    ASSERT_EQ(events.outcomes.back(), expected) << "round " << round;
    worker.idle = 1;  // as the window does when it handles the answer
  }
  worker.Stop();
}

}  // namespace
}  // namespace orbeko
