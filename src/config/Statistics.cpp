/*
 * Counts mouse events into a StatisticsRecord, turns its click and wheel totals into trophy levels
 * and its travel into page text, and reads and writes the record as raw bytes. StatisticsFile
 * wraps the load and save with user messages. Load must run first: when the file exists but cannot
 * be read, it records the error, and Save then refuses to write until AllowReplace clears it.
 * Timed saves tell a lasting failure only once.
 */
#include "config/Statistics.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/FileMessages.h"
#include "config/InterceptList.h"
#include "config/UiText.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"

namespace orbeko {

namespace {

// Where each level starts.
constexpr std::array<std::uint32_t, kMaxTrophyLevel + 1> kLevels{
    0, 100000, 500000, 1000000, 1500000, 2000000, 2500000, 3000000, 4000000, 5000000, 6000000, 8000000, 10000000};

}  // namespace

// Only the five listed codes touch the record; any other code leaves it unchanged and returns
// false.
bool CountMouseEvent(StatisticsRecord& record, std::uint32_t eventCode) {
  switch (eventCode) {
    case MouseCode::kLeft:
      ++record.leftPresses;
      return true;
    case MouseCode::kMiddle:
      ++record.middlePresses;
      return true;
    case MouseCode::kRight:
      ++record.rightPresses;
      return true;
    case MouseCode::kWheelUp:
      ++record.wheelForward;
      return true;
    case MouseCode::kWheelDown:
      ++record.wheelBackward;
      return true;
    default:
      return false;
  }
}

// Scans every threshold and keeps the highest one reached. For example, 1,200,000 passes 1,000000
// (index 3) but not 1,500,000, so it gives 3. A count of 0 gives 0.
int TrophyLevelOf(std::uint32_t count) {
  int level = 0;
  for (int i = 0; i <= kMaxTrophyLevel; ++i) {
    if (count >= kLevels[static_cast<std::size_t>(i)]) level = i;
  }
  return level;
}

int TrophyLevelOf(const StatisticsRecord& record) {
  return std::max(TrophyLevelOf(record.Clicks()), TrophyLevelOf(record.WheelNotches()));
}

std::string TravelText(std::uint32_t travel) {
  char text[32];
  // Scales by 0.0001 and rounds to two decimals: 123456 pixels gives "12.35".
  std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(travel) * 0.0001);
  return text;
}

StatisticsFileState LoadStatistics(const std::string& path, StatisticsRecord& record, int* error) {
  // Zeroed first, so a failed read leaves all counters at 0 and a short file leaves the unread
  // ones at 0.
  std::memset(&record, 0, sizeof record);
  int dummy = 0;
  // Binds to a local when the caller passes null, so the rest can always write err.
  int& err = error ? *error : dummy;
  if (ReadRecordFile(path, &record, sizeof record, &err) < 0) {
    // A failure that set no errno still reports a nonzero error.
    if (err == 0) err = EIO;
    return IsMissingError(err) ? StatisticsFileState::kMissing : StatisticsFileState::kUnreadable;
  }
  return StatisticsFileState::kRead;
}

int SaveStatisticsFile(const std::string& path, const StatisticsRecord& record) {
  int error = 0;
  // Nonzero means failure; a failure without an errno becomes EIO.
  return WriteFileAtomic(path, &record, sizeof record, &error) ? 0 : (error ? error : EIO);
}

void StatisticsFile::Load(StatisticsRecord& record) {
  int error = 0;
  const StatisticsFileState state = LoadStatistics(path_, record, &error);
  if (state == StatisticsFileState::kMissing) {
    notifier_.ShowInfoBox(FormatText(kMissingFileText, {path_}), false);
  } else if (state == StatisticsFileState::kUnreadable) {
    // Also marked as reported, so the first timed save does not repeat the message just shown.
    loadError_ = error;
    reportedError_ = error;
    notifier_.ShowInfoBox(UnreadableFileText(path_, error), false);
  }
}

bool StatisticsFile::Save(const StatisticsRecord& record, bool asked) {
  // While a load error stands, nothing is written and that error is used as the save's failure.
  const int error = loadError_ != 0 ? loadError_ : SaveStatisticsFile(path_, record);
  if (error == 0) {
    // Cleared so a later failure with the same errno is told again.
    reportedError_ = 0;
    return true;
  }
  // Timed saves tell only a failure that differs from the last one told; asked saves tell every
  // failure.
  if (asked || error != reportedError_) {
    reportedError_ = error;
    notifier_.ShowSystemMessage(loadError_ != 0 ? SaveRefusedText(path_, error) : WriteFailedText(path_, error));
  }
  return false;
}

}  // namespace orbeko
