#pragma once

#include "device/ApplySequence.h"

namespace orbeko {

// What the driver session tells the program above it (the window, a bus service). Each call says which
// thread it comes from: a receiver with a user-interface thread passes them on to it.
class SessionEvents {
 public:
  virtual ~SessionEvents() = default;
  // The apply worker's thread: 0, 7, ... 100 as the sequence advances.
  virtual void ApplyProgress(int percent) = 0;
  // The apply worker's thread: the run is over. The session stays busy until the receiver calls
  // DriverSession::ApplyHandled, so the next request waits for this one's answer to be handled.
  virtual void ApplyFinished(const ApplySequence::Outcome& outcome) = 0;
  // The arrival opener's thread: the mouse came back and was opened, or the tries after its arrival
  // gave up. The receiver calls DriverSession::FinishArrival on its own thread.
  virtual void ArrivalOpened(bool opened) = 0;
  // The watcher's thread: the open mouse went away and its link is closed. `applyRunning` when an apply
  // was running then; that apply fails on its next command and reports itself.
  virtual void MouseRemoved(bool applyRunning) = 0;
};

}  // namespace orbeko
