#pragma once

#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FdWatcher.h"

namespace orbeko {

// Turns signals into callbacks on the watcher's loop: the handler only writes the signal's number to a
// pipe, the loop reads it. Each signal belongs to one pipe at a time; the earlier handlers come back
// when the pipe goes.
class SignalPipe {
 public:
  SignalPipe(FdWatcher& watcher, std::vector<int> signals, std::function<void(int signal)> onSignal);
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // False when the signals could not be taken over; lastError says why.
  bool active() const { return readFd_ >= 0; }
  const std::string& lastError() const { return lastError_; }

 private:
  void Release();

  FdWatcher& watcher_;
  std::vector<int> signals_;
  std::vector<struct sigaction> previous_;
  std::function<void(int)> onSignal_;
  int readFd_ = -1;
  int writeFd_ = -1;
  std::string lastError_;
};

}  // namespace orbeko
