// The statistics page on the offscreen platform: counting, travel, levels, reset and saving.
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <filesystem>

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
  explicit FakeCursor(std::atomic<std::int64_t>& x) : x_(x) {}
  bool Read(std::int64_t& x, std::int64_t& y) override {
    x = x_;
    y = 10;
    return true;
  }
  std::atomic<std::int64_t>& x_;
};

class StatisticsPageTest : public ::testing::Test {
 protected:
  // A page as a fresh start of the program makes it: counters of its own, read from the file.
  std::unique_ptr<CDlgSts> MakePage() {
    counters_.push_back(std::make_unique<UsageCounters>(dir_.path(), notifier_));
    return std::make_unique<CDlgSts>(
        CDlgSts::Context{*counters_.back(), notifier_, nullptr, std::make_unique<FakeCursor>(x_)}, nullptr);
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
  std::atomic<std::int64_t> x_{100};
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

TEST_F(StatisticsPageTest, TravelIsSampledAndSavedPeriodicallyWhileItChanges) {
  test::WriteFile(dir_ / "Sts.cfg", std::string(24, '\0'));
  auto page = MakePage();
  QTest::qWait(CDlgSts::kSampleIntervalMs + 200);  // the first sample is the starting point
  x_ = 130;
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->record().travel == 30; }, 3000));
  // A crash before the close keeps what the periodic save wrote.
  page->SaveIfChanged();
  StatisticsRecord saved{};
  LoadStatistics(dir_ / "Sts.cfg", saved);
  EXPECT_EQ(saved.travel, 30u);
  const std::string before = test::ReadFile(dir_ / "Sts.cfg");
  std::filesystem::remove(dir_ / "Sts.cfg");
  page->SaveIfChanged();  // nothing new: nothing written
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Sts.cfg"));
  test::WriteFile(dir_ / "Sts.cfg", before);
}

}  // namespace
}  // namespace orbeko
