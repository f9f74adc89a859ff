// libFuzzer target for the statistics file (Sts.cfg), read and shown as the statistics page does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "config/Statistics.h"

using namespace orbeko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput(kStatisticsFileName, data, size);
  StatisticsRecord record;
  fuzz::Check(LoadStatistics(path, record) == StatisticsFileState::kRead);
  // A short file leaves the rest zero, a long one is read only up to the record.
  StatisticsRecord expected{};
  std::memcpy(&expected, data, size < sizeof expected ? size : sizeof expected);
  fuzz::Check(std::memcmp(&record, &expected, sizeof record) == 0);
  const int level = TrophyLevelOf(record);
  fuzz::Check(level >= 0 && level <= kMaxTrophyLevel);
  fuzz::Check(TrophyLevelOf(record.Clicks()) <= level && TrophyLevelOf(record.WheelNotches()) <= level);
  const std::string travel = TravelText(record.travel);
  fuzz::Check(travel.size() >= 4 && travel[travel.size() - 3] == '.');
  return 0;
}
