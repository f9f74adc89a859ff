#include "device/EmulatedPresenceControl.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "device/EmulatedMouse.h"

namespace orbeko {

namespace {

// The write end of the pipe, read by the handler; -1 while no control exists.
std::atomic<int> g_writeFd{-1};

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  const int fd = g_writeFd.load();
  // A full pipe drops the signal: the loop has plenty of them still to read.
  if (fd >= 0) [[maybe_unused]]
    const ssize_t n = ::write(fd, &number, 1);
  errno = saved;
}

}  // namespace

EmulatedPresenceControl::EmulatedPresenceControl(FdWatcher& watcher, EmulatedMouse& mouse)
    : watcher_(watcher), mouse_(mouse) {
  if (g_writeFd.load() >= 0) {
    lastError_ = "the emulated mouse's signals are taken by another control";
    return;
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    lastError_ = std::string("cannot create a pipe: ") + std::strerror(errno);
    return;
  }
  readFd_ = fds[0];
  g_writeFd.store(fds[1]);
  watcher_.Watch(readFd_, [this] { OnReadable(); });

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (::sigaction(kUnplugSignal, &action, &oldUnplug_) != 0 || ::sigaction(kPlugSignal, &action, &oldPlug_) != 0) {
    lastError_ = std::string("cannot handle SIGUSR1 and SIGUSR2: ") + std::strerror(errno);
    Release();
  }
}

EmulatedPresenceControl::~EmulatedPresenceControl() {
  Release();
}

void EmulatedPresenceControl::Release() {
  if (readFd_ < 0) return;
  ::sigaction(kUnplugSignal, &oldUnplug_, nullptr);
  ::sigaction(kPlugSignal, &oldPlug_, nullptr);
  watcher_.Unwatch(readFd_);
  ::close(readFd_);
  ::close(g_writeFd.exchange(-1));
  readFd_ = -1;
}

void EmulatedPresenceControl::OnReadable() {
  unsigned char number = 0;
  while (::read(readFd_, &number, 1) == 1) {
    if (number == kUnplugSignal) {
      mouse_.Unplug();
    } else if (number == kPlugSignal) {
      mouse_.Plug();
    }
  }
}

}  // namespace orbeko
