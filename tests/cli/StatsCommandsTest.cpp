/*
 * Runs orbeko-ctl stats against a temporary home: first with no counters file, then after writing
 * a record through SaveStatisticsFile, and last with --reset, whose zeroed record LoadStatistics
 * reads back.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CtlRunner.h"
#include "config/Statistics.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

TEST(StatsCommand, PrintsTheCountersAndResetsThem) {
  test::TempDir home;
  const std::string folder = home.path() + "/ORBEKO/7316";
  std::filesystem::create_directories(folder);
  // No file yet: nothing counted, nothing to complain about.
  CtlRun run = Ctl(home.path(), "stats");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("clicks           0\n"), std::string::npos) << run.output;

  // Zero-initialized, so every counter not set here is 0.
  StatisticsRecord r{};
  r.leftPresses = 60000;
  r.rightPresses = 40000;
  r.wheelForward = 7;
  r.travel = 123456;
  ASSERT_EQ(SaveStatisticsFile(folder + "/Sts.cfg", r), 0);
  run = Ctl(home.path(), "stats");
  EXPECT_EQ(run.status, 0);
  // Clicks are left plus right presses, 60000 + 40000; travel 123456 is expected as 12.35, scaled
  // down by 10000 and rounded to two places.
  EXPECT_NE(run.output.find("clicks           100000\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("pointer travel   12.35 "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("trophy level     1 of 12\n"), std::string::npos) << run.output;

  run = Ctl(home.path(), "stats --reset");
  EXPECT_EQ(run.status, 0) << run.output;
  StatisticsRecord back{};
  ASSERT_EQ(LoadStatistics(folder + "/Sts.cfg", back), StatisticsFileState::kRead);
  EXPECT_EQ(back.leftPresses, 0u);
  EXPECT_EQ(back.travel, 0u);
  // An unknown option is a usage error, status 2.
  EXPECT_EQ(Ctl(home.path(), "stats --everything").status, 2);
}

}  // namespace
}  // namespace orbeko
