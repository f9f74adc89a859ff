#pragma once

#include <cstdint>
#include <string>

#include "config/Statistics.h"
#include "platform/UserNotifier.h"

namespace orbeko {

// The usage counters of a running program (clicks, wheel, pointer travel) and Sts.cfg behind them. They
// live in the session, not in the statistics page, so that whoever resets them (the page, a command from
// outside) resets what the next save writes. One thread: the one the hooks' messages arrive on.
class UsageCounters {
 public:
  UsageCounters(const std::string& dataFolder, UserNotifier& notifier);

  // Reads Sts.cfg once (a missing file is said and counting starts from zero).
  void Load();
  bool loaded() const { return loaded_; }
  const std::string& path() const { return file_.path(); }
  const StatisticsRecord& record() const { return record_; }

  // One hooked mouse event; false when it is not counted.
  bool Count(std::uint32_t eventCode);
  // Pointer travel since the last sample, in pixels.
  void AddTravel(std::uint32_t pixels);
  // A save someone waits for (close, log-out): every failure is said. True when written.
  bool Save();
  // The timed save: only after a change, a lasting failure said once.
  bool SaveIfChanged();
  // Everything back to zero, replacing what the file holds (read or not), and saved.
  bool Reset();

 private:
  StatisticsRecord record_{};
  StatisticsFile file_;
  bool dirty_ = false;
  bool loaded_ = false;
};

}  // namespace orbeko
