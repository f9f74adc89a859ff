/*
 * Keeps one callback per descriptor in a map. Each RunOnce polls a snapshot of those descriptors
 * and runs the callbacks of the ready ones that are still watched.
 */
#include "platform/PollFdWatcher.h"

#include <poll.h>

#include <cerrno>
#include <vector>

namespace orbeko {

// Watching a descriptor again replaces its callback.
void PollFdWatcher::Watch(int fd, std::function<void()> onReadable) {
  callbacks_[fd] = std::move(onReadable);
}

void PollFdWatcher::Unwatch(int fd) {
  callbacks_.erase(fd);
}

int PollFdWatcher::RunOnce(int timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(callbacks_.size());
  for (const auto& [fd, cb] : callbacks_) fds.push_back({fd, POLLIN, 0});
  if (fds.empty()) return 0;
  int n;
  do {
    n = ::poll(fds.data(), fds.size(), timeoutMs);
  } while (n < 0 && errno == EINTR);
  // A timeout and any poll error other than EINTR both report zero, which ends RunUntilQuiet.
  if (n <= 0) return 0;
  int ran = 0;
  for (const pollfd& p : fds) {
    if (!p.revents) continue;
    // A callback may have unwatched this or another descriptor.
    auto it = callbacks_.find(p.fd);
    if (it == callbacks_.end()) continue;
    auto cb = it->second;  // a copy: the callback may unwatch itself
    cb();
    ++ran;
  }
  return ran;
}

void PollFdWatcher::RunUntilQuiet(int quietMs) {
  while (RunOnce(quietMs) > 0) {
  }
}

}  // namespace orbeko
