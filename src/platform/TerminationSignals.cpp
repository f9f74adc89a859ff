/*
 * Turns SIGTERM and SIGINT into callbacks on the watcher's loop: the handler writes the signal
 * number as one byte to a non-blocking pipe, and the watched read end drains every byte and calls
 * onSignal with each. The write end is a process-wide global, so only one instance can be active.
 */
#include "platform/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace orbeko {

namespace {

int g_writeFd = -1;

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // Only write is called here, as it may run inside a handler; errno is restored so the
  // interrupted code sees its own value.
  if (g_writeFd >= 0) [[maybe_unused]]
    ssize_t n = ::write(g_writeFd, &number, 1);
  errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGINT};

}  // namespace

TerminationSignals::TerminationSignals(FdWatcher& watcher, std::function<void(int)> onSignal)
    : watcher_(watcher), onSignal_(std::move(onSignal)) {
  int fds[2];
  // A second instance, or a failed pipe, leaves readFd_ at -1, so active() is false and no handler
  // is installed.
  if (g_writeFd >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readFd_ = fds[0];
  g_writeFd = fds[1];
  watcher_.Watch(readFd_, [this] {
    unsigned char number;
    while (::read(readFd_, &number, 1) == 1) {
      if (onSignal_) onSignal_(number);
    }
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (readFd_ < 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
  watcher_.Unwatch(readFd_);
  ::close(readFd_);
  ::close(g_writeFd);
  g_writeFd = -1;
}

}  // namespace orbeko
