#pragma once

#include <functional>

#include "platform/FdWatcher.h"

namespace orbeko {

// SIGTERM and SIGINT end the desktop program through its own closing order (counters saved, threads
// stopped) instead of killing it on the spot. The handler only writes to a pipe; the callback runs on
// the watcher's loop. One per process.
class TerminationSignals {
 public:
  TerminationSignals(FdWatcher& watcher, std::function<void(int signal)> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  bool active() const { return readFd_ >= 0; }

 private:
  FdWatcher& watcher_;
  std::function<void(int)> onSignal_;
  int readFd_ = -1;
};

}  // namespace orbeko
