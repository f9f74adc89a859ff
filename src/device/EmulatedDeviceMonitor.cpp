/*
 * Turns the emulated mouse's presence changes into device events delivered on the watcher's loop.
 * Start creates a non-blocking eventfd queue, has the watcher call OnReadable when it becomes
 * readable, and installs a presence callback that appends each change and bumps the eventfd
 * counter. The queue is held by shared_ptr, and the callback keeps its own reference, so a change
 * pushed on another thread during Stop still finds a live queue. OnReadable drains the counter and
 * the queued changes, then reports each change once per interface path.
 */
#include "device/EmulatedDeviceMonitor.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>

#include "device/EmulatedMouse.h"

namespace orbeko {

struct EmulatedDeviceMonitor::Queue {
  ~Queue() {
    if (fd >= 0) ::close(fd);
  }
  void Push(bool present) {
    std::lock_guard lock(mutex);
    changes.push_back(present);
    const std::uint64_t one = 1;
    // A full counter still leaves the descriptor readable, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
  }
  std::deque<bool> Take() {
    std::uint64_t count = 0;
    // The counter is reset before the changes are swapped out, so a Push landing in between leaves
    // the counter non-zero and causes another round, which at worst finds an empty queue; no
    // change is lost.
    [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
    std::lock_guard lock(mutex);
    std::deque<bool> taken;
    taken.swap(changes);
    return taken;
  }

  int fd = -1;
  std::mutex mutex;
  std::deque<bool> changes;
};

EmulatedDeviceMonitor::EmulatedDeviceMonitor(EmulatedMouse& mouse) : mouse_(mouse) {}

EmulatedDeviceMonitor::~EmulatedDeviceMonitor() {
  Stop();
}

int EmulatedDeviceMonitor::Start(FdWatcher& watcher, Callback callback) {
  // A repeated Start first drops the previous queue, watch and callback.
  Stop();
  lastError_.clear();
  auto queue = std::make_shared<Queue>();
  queue->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (queue->fd < 0) {
    lastError_ = std::string("cannot create an eventfd: ") + std::strerror(errno);
    return 0;
  }
  queue_ = queue;
  callback_ = std::move(callback);
  watcher_ = &watcher;
  watcher_->Watch(queue_->fd, [this] { OnReadable(); });
  mouse_.SetPresenceCallback([queue](bool present) { queue->Push(present); });
  return 1;
}

void EmulatedDeviceMonitor::Stop() {
  if (!queue_) return;
  // The presence callback is removed before the descriptor is unwatched and the queue released; a
  // callback already running elsewhere still holds its own queue reference.
  mouse_.SetPresenceCallback(nullptr);
  watcher_->Unwatch(queue_->fd);
  watcher_ = nullptr;
  callback_ = nullptr;
  queue_.reset();
}

void EmulatedDeviceMonitor::OnReadable() {
  if (!queue_) return;
  // The callback may stop this monitor; keep what it needs alive for this round.
  const std::shared_ptr<Queue> queue = queue_;
  const Callback callback = callback_;
  // Each change becomes kInterfaceCount calls, one per path from InterfacePath(0) upward.
  for (const bool present : queue->Take()) {
    for (int i = 0; i < EmulatedMouse::kInterfaceCount; ++i) {
      if (queue_ != queue) return;  // stopped (or started anew) by an earlier call
      callback(present, EmulatedMouse::InterfacePath(i));
    }
  }
}

}  // namespace orbeko
