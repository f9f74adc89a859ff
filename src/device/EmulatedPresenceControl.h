#pragma once

#include <signal.h>

#include <string>

#include "platform/FdWatcher.h"

namespace orbeko {

class EmulatedMouse;

// Lets a test unplug and plug in the emulated mouse of a running program: SIGUSR1 unplugs it, SIGUSR2
// plugs it in again. The handler only writes the signal's number to a pipe; the watcher's loop reads it
// and calls Unplug or Plug there. One per process; the earlier handlers come back when it goes.
class EmulatedPresenceControl {
 public:
  static constexpr int kUnplugSignal = SIGUSR1;
  static constexpr int kPlugSignal = SIGUSR2;

  EmulatedPresenceControl(FdWatcher& watcher, EmulatedMouse& mouse);
  ~EmulatedPresenceControl();
  EmulatedPresenceControl(const EmulatedPresenceControl&) = delete;
  EmulatedPresenceControl& operator=(const EmulatedPresenceControl&) = delete;

  // False when the signals could not be taken over; lastError says why.
  bool active() const { return readFd_ >= 0; }
  const std::string& lastError() const { return lastError_; }

 private:
  void OnReadable();
  // Gives the signals back and closes the pipe.
  void Release();

  FdWatcher& watcher_;
  EmulatedMouse& mouse_;
  int readFd_ = -1;
  struct sigaction oldUnplug_ {};
  struct sigaction oldPlug_ {};
  std::string lastError_;
};

}  // namespace orbeko
