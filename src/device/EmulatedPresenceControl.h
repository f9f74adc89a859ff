#pragma once

#include <signal.h>

#include <string>

#include "platform/FdWatcher.h"
#include "platform/SignalPipe.h"

namespace orbeko {

class EmulatedMouse;

// Lets a test unplug and plug in the emulated mouse of a running program: SIGUSR1 unplugs it, SIGUSR2
// plugs it in again, on the watcher's loop. One per process; the earlier handlers come back when it goes.
class EmulatedPresenceControl {
 public:
  static constexpr int kUnplugSignal = SIGUSR1;
  static constexpr int kPlugSignal = SIGUSR2;

  EmulatedPresenceControl(FdWatcher& watcher, EmulatedMouse& mouse);

  // False when the signals could not be taken over; lastError says why.
  bool active() const { return signals_.active(); }
  const std::string& lastError() const { return signals_.lastError(); }

 private:
  SignalPipe signals_;
};

}  // namespace orbeko
