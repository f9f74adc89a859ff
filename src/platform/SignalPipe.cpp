#include "platform/SignalPipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace orbeko {

namespace {

// The write end of the pipe of each signal plus one, read by the handler; 0 for a signal no pipe holds
// (so the table starts out right without any code running).
std::array<std::atomic<int>, NSIG> g_writeFds{};

int WriteFdOf(int signal) {
  return signal > 0 && signal < NSIG ? g_writeFds[static_cast<std::size_t>(signal)].load() - 1 : -1;
}

void SetWriteFd(int signal, int fd) {
  g_writeFds[static_cast<std::size_t>(signal)].store(fd + 1);
}

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  const int fd = WriteFdOf(signal);
  // A full pipe drops the signal: the loop has plenty of them still to read.
  if (fd >= 0) [[maybe_unused]]
    const ssize_t n = ::write(fd, &number, 1);
  errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(FdWatcher& watcher, std::vector<int> signals, std::function<void(int)> onSignal)
    : watcher_(watcher), signals_(std::move(signals)), onSignal_(std::move(onSignal)) {
  for (int signal : signals_) {
    if (signal <= 0 || signal >= NSIG || WriteFdOf(signal) >= 0) {
      lastError_ = std::string("signal ") + std::to_string(signal) + " is taken by another handler";
      return;
    }
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    lastError_ = std::string("cannot create a pipe: ") + std::strerror(errno);
    return;
  }
  readFd_ = fds[0];
  writeFd_ = fds[1];
  watcher_.Watch(readFd_, [this] {
    unsigned char number = 0;
    while (::read(readFd_, &number, 1) == 1) {
      if (onSignal_) onSignal_(number);
    }
  });

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : signals_) {
    SetWriteFd(signal, writeFd_);
    struct sigaction old {};
    if (::sigaction(signal, &action, &old) != 0) {
      lastError_ = std::string("cannot handle signal ") + std::to_string(signal) + ": " + std::strerror(errno);
      SetWriteFd(signal, -1);
      Release();
      return;
    }
    previous_.push_back(old);
  }
}

SignalPipe::~SignalPipe() {
  Release();
}

void SignalPipe::Release() {
  if (readFd_ < 0) return;
  for (std::size_t i = 0; i < previous_.size(); ++i) {
    ::sigaction(signals_[i], &previous_[i], nullptr);
    SetWriteFd(signals_[i], -1);
  }
  previous_.clear();
  watcher_.Unwatch(readFd_);
  ::close(readFd_);
  ::close(writeFd_);
  readFd_ = writeFd_ = -1;
}

}  // namespace orbeko
