// The statistics page on the offscreen platform: counting, travel, levels, reset and saving.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>

#include "config/InterceptList.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/WindowMessages.h"
#include "platform/PostMessage.h"
#include "stats/CDlgSts.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// A pointer the test moves.
struct FakeCursor final : CursorSource {
  FakeCursor(std::int64_t& x, std::int64_t& y) : x_(x), y_(y) {}
  bool Read(std::int64_t& x, std::int64_t& y) override {
    x = x_;
    y = y_;
    return true;
  }
  std::int64_t& x_;
  std::int64_t& y_;
};

class StatisticsPageTest : public ::testing::Test {
 protected:
  // A page as a fresh start of the program makes it: counters of its own, read from the file.
  std::unique_ptr<CDlgSts> MakePage() {
    counters_.push_back(std::make_unique<UsageCounters>(dir_.path(), notifier_));
    return std::make_unique<CDlgSts>(
        CDlgSts::Context{*counters_.back(), notifier_, nullptr, std::make_unique<FakeCursor>(x_, y_)}, nullptr);
  }
  void Count(CDlgSts& page, std::uint32_t code, int times) {
    for (int i = 0; i < times; ++i) PostMessage(&page, msg::kStatsMouseEvent, code, 0);
    QCoreApplication::processEvents();
  }
  int LitTrophies(const CDlgSts& page) const {
    int lit = 0;
    for (int i = 0; i < skin::stspage::kTrophyCount; ++i) lit += page.trophy(i)->GetCheck() ? 1 : 0;
    return lit;
  }

  test::TempDir dir_;
  test::RecordingNotifier notifier_;
  std::int64_t x_ = 100, y_ = 10;
  std::vector<std::unique_ptr<UsageCounters>> counters_;  // outlive the pages made from them
};

TEST_F(StatisticsPageTest, AMissingFileIsSaidOnceAndCountingStartsFromZero) {
  auto page = MakePage();
  ASSERT_EQ(notifier_.messages.size(), 1u);
  EXPECT_NE(notifier_.texts()[0].find(page->Path()), std::string::npos);
  Count(*page, MouseCode::kLeft, 3);
  Count(*page, MouseCode::kWheelDown, 2);
  Count(*page, MouseCode::kForward, 4);  // not counted
  EXPECT_EQ(page->record().leftPresses, 3u);
  EXPECT_EQ(page->record().wheelBackward, 2u);
  page.reset();  // saves
  StatisticsRecord saved{};
  ASSERT_EQ(LoadStatistics(dir_ / "Sts.cfg", saved), StatisticsFileState::kRead);
  EXPECT_EQ(saved.leftPresses, 3u);
}

TEST_F(StatisticsPageTest, TheHundredThousandthPressLightsTheSecondTrophy) {
  StatisticsRecord r{};
  r.leftPresses = 99999;
  ASSERT_EQ(SaveStatisticsFile(dir_ / "Sts.cfg", r), 0);
  auto page = MakePage();
  EXPECT_EQ(page->trophyLevel(), 0);
  EXPECT_EQ(LitTrophies(*page), 1);
  EXPECT_EQ(page->levelBar()->width(), 21);
  Count(*page, MouseCode::kLeft, 1);
  EXPECT_EQ(page->trophyLevel(), 1);
  EXPECT_EQ(LitTrophies(*page), 2);
}

TEST_F(StatisticsPageTest, ResetAsksThenZeroesAndSaves) {
  StatisticsRecord r{};
  r.wheelForward = 10000000;
  r.travel = 5;
  ASSERT_EQ(SaveStatisticsFile(dir_ / "Sts.cfg", r), 0);
  auto page = MakePage();
  EXPECT_EQ(page->trophyLevel(), 12);
  EXPECT_EQ(page->levelBar()->width(), 273);
  notifier_.answer = 2;
  page->OnReset();
  EXPECT_EQ(notifier_.texts().back(), "Do you want to reset trophy data ?");
  EXPECT_EQ(page->record().wheelForward, 10000000u);
  notifier_.answer = 1;
  page->OnReset();
  EXPECT_EQ(page->record().wheelForward, 0u);
  EXPECT_EQ(page->trophyLevel(), 0);
  EXPECT_EQ(page->levelBar()->width(), 21);
  StatisticsRecord saved{};
  LoadStatistics(dir_ / "Sts.cfg", saved);
  EXPECT_EQ(saved.wheelForward, 0u);
  EXPECT_EQ(saved.travel, 0u);
}

// Time stepped by the test: the page's timers run on this clock and fire when the test says so.
struct SteppedClock {
  using Clock = GridTimer::Clock;
  Clock::time_point start = Clock::now(), now = start;
  std::function<Clock::time_point()> Reader() {
    return [this] { return now; };
  }
  void At(int ms) { now = start + std::chrono::milliseconds(ms); }
  // Fires `timer` on each tick due up to `ms`, with the clock at that tick.
  void RunTo(GridTimer& timer, int ms, const std::function<void()>& atTick = {}) {
    while (timer.isActive() && timer.due() <= start + std::chrono::milliseconds(ms)) {
      now = timer.due();
      timer.FireDue();
      if (atTick) atTick();
    }
    At(ms);
  }
};

// The pointer is sampled on the ticks after it moved, so the travel counted is what sampling it every
// 500 ms gave for the same path, and nothing runs while it lies still.
TEST_F(StatisticsPageTest, MotionDrivenSamplingCountsWhatPollingCounted) {
  test::WriteFile(dir_ / "Sts.cfg", std::string(24, '\0'));
  SteppedClock clock;
  auto page = MakePage();
  page->samplingTimer().SetClock(clock.Reader());  // the ticks count from here, as the polling's did
  QCoreApplication::processEvents();               // the starting point: (100, 10)
  struct Move {
    int ms;
    std::int64_t x, y;
  };
  // Back and forth within one tick counts only where the pointer was at the tick.
  const Move path[] = {{100, 150, 10},  {300, 150, 60},   {450, 100, 60},  {700, 130, 60},
                       {900, 130, 100}, {3100, 200, 100}, {3200, 180, 100}};
  // What polling every 500 ms read: (100, 60) at 500, (130, 100) at 1000, still until 3000, (180, 100) at 3500.
  const std::map<int, std::uint32_t> polled = {{500, 50}, {1000, 120}, {2000, 120}, {3000, 120}, {3500, 170}};
  std::map<int, std::uint32_t> counted;
  auto runTo = [&](int ms) {
    for (const auto& [at, travel] : polled) {
      if (at > ms || counted.count(at)) continue;
      clock.RunTo(page->samplingTimer(), at);
      counted[at] = page->record().travel;
    }
    clock.RunTo(page->samplingTimer(), ms);
  };
  for (const Move& m : path) {
    runTo(m.ms);
    if (m.ms == 3100) {
      EXPECT_FALSE(page->samplingTimer().isActive()) << "sampling while the pointer lay still";
    }
    x_ = m.x;
    y_ = m.y;
    page->OnPointerMotion();
    EXPECT_TRUE(page->samplingTimer().isActive());
  }
  runTo(4000);
  EXPECT_EQ(counted, polled);
  EXPECT_FALSE(page->samplingTimer().isActive());
}

// The save and the redraw of the distance run once after a change, and not at all while nothing changes
// or (the redraw) while the page is hidden; what the save writes survives a crash.
TEST_F(StatisticsPageTest, SaveAndRedrawRunOnlyAfterAChange) {
  test::WriteFile(dir_ / "Sts.cfg", std::string(24, '\0'));
  auto page = MakePage();
  QCoreApplication::processEvents();
  auto idle = [&] {
    return !page->samplingTimer().isActive() && !page->travelRepaintTimer().isActive() && !page->saveTimer().isActive();
  };
  EXPECT_TRUE(idle());
  page->show();
  EXPECT_TRUE(idle());

  Count(*page, MouseCode::kLeft, 1);  // the numbers column is redrawn at once
  EXPECT_TRUE(page->saveTimer().isActive());
  EXPECT_FALSE(page->travelRepaintTimer().isActive());
  page->saveTimer().FireDue();
  StatisticsRecord saved{};
  LoadStatistics(dir_ / "Sts.cfg", saved);
  EXPECT_EQ(saved.leftPresses, 1u);
  EXPECT_TRUE(idle());

  x_ = 130;  // shown: the distance is redrawn on the next tick
  page->OnPointerMotion();
  page->samplingTimer().FireDue();
  EXPECT_EQ(page->record().travel, 30u);
  EXPECT_TRUE(page->travelRepaintTimer().isActive());
  EXPECT_TRUE(page->saveTimer().isActive());
  page->travelRepaintTimer().FireDue();
  page->saveTimer().FireDue();
  LoadStatistics(dir_ / "Sts.cfg", saved);
  EXPECT_EQ(saved.travel, 30u);
  EXPECT_TRUE(idle());

  page->hide();  // hidden: nothing shows the distance
  x_ = 150;
  page->OnPointerMotion();
  page->samplingTimer().FireDue();
  EXPECT_EQ(page->record().travel, 50u);
  EXPECT_FALSE(page->travelRepaintTimer().isActive());
  EXPECT_TRUE(page->saveTimer().isActive());
}

}  // namespace
}  // namespace orbeko
