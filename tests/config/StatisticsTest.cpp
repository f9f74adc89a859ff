/*
 * Checks the statistics record: the trophy level, counting of the five press and wheel events with
 * 32-bit wraparound, travel as text, and the record file. Loading accepts a file shorter than the
 * record, and saving always writes the whole record.
 */
#include "config/Statistics.h"

#include <gtest/gtest.h>

#include "config/InterceptList.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// The level follows the larger of clicks and wheel notches, so 4000000 clicks against 3999999
// notches gives 8, and the level stops at 12 even for the largest 32-bit count.
TEST(Statistics, LevelsFollowTheHigherOfClicksAndWheel) {
  struct Case {
    std::uint32_t clicks, wheel;
    int level;
  } cases[] = {{0, 0, 0},         {99999, 0, 0},         {100000, 0, 1},      {50000, 300000, 1},
               {0, 10000000, 12}, {4000000, 3999999, 8}, {0xFFFFFFFFu, 0, 12}};
  for (const Case& c : cases) {
    StatisticsRecord r{};
    r.leftPresses = c.clicks;
    r.wheelForward = c.wheel;
    EXPECT_EQ(TrophyLevelOf(r), c.level) << c.clicks << " clicks, " << c.wheel << " notches";
  }
}

TEST(Statistics, CountsTheFiveEventsAndWraps) {
  StatisticsRecord r{};
  // Starting at the 32-bit maximum, the left press wraps to 0, so Clicks is 2 (middle and right)
  // and WheelNotches is 2.
  r.leftPresses = 0xFFFFFFFFu;
  for (std::uint32_t code :
       {MouseCode::kLeft, MouseCode::kMiddle, MouseCode::kRight, MouseCode::kWheelUp, MouseCode::kWheelDown}) {
    EXPECT_TRUE(CountMouseEvent(r, code));
  }
  EXPECT_FALSE(CountMouseEvent(r, MouseCode::kBack));
  EXPECT_FALSE(CountMouseEvent(r, 0x202));  // a release
  EXPECT_EQ(r.leftPresses, 0u);
  EXPECT_EQ(r.Clicks(), 2u);
  EXPECT_EQ(r.WheelNotches(), 2u);
  // TravelText divides by 10000 and rounds to two places: 123456 gives 12.3456, shown as "12.35".
  EXPECT_EQ(TravelText(123456), "12.35");
  EXPECT_EQ(TravelText(0xFFFFFFFFu), "429496.73");  // read unsigned
}

TEST(Statistics, FileIsReadShortAndWrittenWhole) {
  test::TempDir dir;
  StatisticsRecord r{};
  EXPECT_EQ(LoadStatistics(dir / "Sts.cfg", r), StatisticsFileState::kMissing);
  // The five bytes fill leftPresses with 5 and the first byte of middlePresses with 7. Every field
  // past the end of the file, travel included, is reset to 0 rather than kept.
  test::WriteFile(dir / "Sts.cfg", std::string("\x05\x00\x00\x00\x07", 5));
  r.travel = 99;
  EXPECT_EQ(LoadStatistics(dir / "Sts.cfg", r), StatisticsFileState::kRead);
  EXPECT_EQ(r.leftPresses, 5u);
  EXPECT_EQ(r.middlePresses, 7u);
  EXPECT_EQ(r.travel, 0u);
  r.travel = 123456;
  ASSERT_EQ(SaveStatisticsFile(dir / "Sts.cfg", r), 0);
  // A save writes the full 24-byte record whatever size was loaded.
  EXPECT_EQ(test::ReadFile(dir / "Sts.cfg").size(), 24u);
  StatisticsRecord back{};
  LoadStatistics(dir / "Sts.cfg", back);
  EXPECT_EQ(back.travel, 123456u);
  // Saving into a missing folder returns nonzero because the folder is not created.
  EXPECT_NE(SaveStatisticsFile(dir / "missing/Sts.cfg", r), 0);
}

}  // namespace
}  // namespace orbeko
