#pragma once

#include <memory>
#include <string>

#include "platform/DeviceMonitor.h"

namespace orbeko {

class EmulatedMouse;

// The emulated mouse's Unplug and Plug as device events: a removal, then an arrival, of each of its
// interface paths in enumeration order. Unplug and Plug may be called on any thread; the events are
// handed to the watcher's loop through an eventfd. Takes over the mouse's presence callback while started.
class EmulatedDeviceMonitor final : public DeviceMonitor {
 public:
  explicit EmulatedDeviceMonitor(EmulatedMouse& mouse);
  ~EmulatedDeviceMonitor() override;
  EmulatedDeviceMonitor(const EmulatedDeviceMonitor&) = delete;
  EmulatedDeviceMonitor& operator=(const EmulatedDeviceMonitor&) = delete;

  int Start(FdWatcher& watcher, Callback callback) override;
  void Stop() override;
  std::string lastError() const override { return lastError_; }

 private:
  struct Queue;  // shared with the presence callback, which may outlive a Stop on another thread

  void OnReadable();

  EmulatedMouse& mouse_;
  FdWatcher* watcher_ = nullptr;
  Callback callback_;
  std::shared_ptr<Queue> queue_;
  std::string lastError_;
};

}  // namespace orbeko
