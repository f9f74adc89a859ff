#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/UserNotifier.h"

namespace orbeko {

// The usage counters kept in Sts.cfg: 24 bytes, six little-endian 32-bit counters that wrap.
struct StatisticsRecord {
  std::uint32_t leftPresses;
  std::uint32_t middlePresses;
  std::uint32_t rightPresses;
  std::uint32_t wheelForward;
  std::uint32_t wheelBackward;
  std::uint32_t travel;  // pointer travel in pixels

  std::uint32_t Clicks() const { return leftPresses + middlePresses + rightPresses; }
  std::uint32_t WheelNotches() const { return wheelForward + wheelBackward; }
};
static_assert(sizeof(StatisticsRecord) == 24);
static_assert(offsetof(StatisticsRecord, leftPresses) == 0);
static_assert(offsetof(StatisticsRecord, middlePresses) == 4);
static_assert(offsetof(StatisticsRecord, rightPresses) == 8);
static_assert(offsetof(StatisticsRecord, wheelForward) == 12);
static_assert(offsetof(StatisticsRecord, wheelBackward) == 16);
static_assert(offsetof(StatisticsRecord, travel) == 20);

inline constexpr const char* kStatisticsFileName = "Sts.cfg";
inline constexpr int kMaxTrophyLevel = 12;

// Counts one hooked mouse event (left, middle, right press; wheel forward, backward); false for the
// events that are not counted.
bool CountMouseEvent(StatisticsRecord& record, std::uint32_t eventCode);
// The trophy level a count reaches (0..12).
int TrophyLevelOf(std::uint32_t count);
// The level of a record: the higher of its clicks' and its wheel's.
int TrophyLevelOf(const StatisticsRecord& record);
// The travel as the page shows it: ten thousands of pixels with two decimals ("12.35").
std::string TravelText(std::uint32_t travel);

// Reading and writing Sts.cfg.
enum class StatisticsFileState { kRead, kMissing, kUnreadable };
// Zeroes the record, then reads up to 24 bytes (a short file leaves the rest zero). `error` receives the
// errno of a file that could not be read.
StatisticsFileState LoadStatistics(const std::string& path, StatisticsRecord& record, int* error = nullptr);
// Writes the 24 bytes crash-safe (a new file renamed over the old); 0 or the errno of the failure.
int SaveStatisticsFile(const std::string& path, const StatisticsRecord& record);

// Sts.cfg as the statistics page keeps it: loaded once, saved often. A missing file is said at the load
// and counting starts from zero. A file that is there but cannot be read is named with the reason, and
// its counts are never replaced by the ones of this run, unless the user resets them. Every failed save
// is said; a failure that lasts is said once by the timed saves.
class StatisticsFile {
 public:
  StatisticsFile(std::string path, UserNotifier& notifier) : path_(std::move(path)), notifier_(notifier) {}

  const std::string& path() const { return path_; }
  void Load(StatisticsRecord& record);
  // `asked`: a save the user or the session waits for (reset, close, log-out), told on every failure;
  // otherwise a timed save. True when written.
  bool Save(const StatisticsRecord& record, bool asked);
  // A reset means to replace what the file holds, read or not.
  void AllowReplace() { loadError_ = 0; }

 private:
  std::string path_;
  UserNotifier& notifier_;
  int loadError_ = 0;      // errno of a file that is there but could not be read
  int reportedError_ = 0;  // the failure last told, so a lasting one is told once by the timed saves
};

}  // namespace orbeko
