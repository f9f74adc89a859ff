#pragma once

#include <map>

#include "platform/FdWatcher.h"

namespace orbeko {

// An FdWatcher driven by poll(2) from the caller's own loop: tests, benchmarks and tools without Qt.
class PollFdWatcher final : public FdWatcher {
 public:
  void Watch(int fd, std::function<void()> onReadable) override;
  void Unwatch(int fd) override;

  // Waits up to `timeoutMs` (0: not at all) for a watched descriptor and runs the callbacks of those that
  // are ready. Returns how many ran.
  int RunOnce(int timeoutMs);
  // Runs until nothing is ready within `quietMs`.
  void RunUntilQuiet(int quietMs = 0);
  bool empty() const { return callbacks_.empty(); }

 private:
  std::map<int, std::function<void()>> callbacks_;
};

}  // namespace orbeko
