#pragma once

#include <functional>
#include <string>

#include "platform/FdWatcher.h"

namespace orbeko {

// Arrival and removal of the mouse's HID nodes, in place of the system's device notifications. The
// callback runs on the watcher's loop thread, once per node (the mouse has several), with the node's path.
// Implementations: UdevDeviceMonitor (the system's hidraw events), EmulatedDeviceMonitor (the emulated
// mouse unplugged and plugged in again).
class DeviceMonitor {
 public:
  using Callback = std::function<void(bool arrived, const std::string& devnode)>;

  virtual ~DeviceMonitor() = default;

  // Starts reporting through `watcher`; 1, or 0 with the reason in lastError(). A running monitor is
  // stopped first.
  virtual int Start(FdWatcher& watcher, Callback callback) = 0;
  // Stops reporting; nothing is called after it returns. Harmless when not started.
  virtual void Stop() = 0;
  virtual std::string lastError() const = 0;
};

}  // namespace orbeko
