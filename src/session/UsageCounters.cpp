/*
 * Keeps the usage record in memory and writes it through StatisticsFile. dirty_ marks a change
 * since the last successful save, so the timed save writes only after one. A reset zeroes the
 * record, allows the file to be replaced and saves at once.
 */
#include "session/UsageCounters.h"

#include "platform/FileUtil.h"

namespace orbeko {

UsageCounters::UsageCounters(const std::string& dataFolder, UserNotifier& notifier)
    : file_(JoinPath(dataFolder, kStatisticsFileName), notifier) {}

void UsageCounters::Load() {
  file_.Load(record_);
  loaded_ = true;
}

bool UsageCounters::Count(std::uint32_t eventCode) {
  // Only events that CountMouseEvent accepts mark the record changed.
  if (!CountMouseEvent(record_, eventCode)) return false;
  dirty_ = true;
  return true;
}

void UsageCounters::AddTravel(std::uint32_t pixels) {
  if (pixels == 0) return;
  record_.travel += pixels;
  dirty_ = true;
}

bool UsageCounters::Save() {
  if (!file_.Save(record_, true)) return false;
  dirty_ = false;
  return true;
}

bool UsageCounters::SaveIfChanged() {
  // A failed save leaves dirty_ set, so the next timed save tries again.
  if (!dirty_ || !file_.Save(record_, false)) return false;
  dirty_ = false;
  return true;
}

bool UsageCounters::Reset() {
  record_ = StatisticsRecord{};
  file_.AllowReplace();
  return Save();
}

}  // namespace orbeko
