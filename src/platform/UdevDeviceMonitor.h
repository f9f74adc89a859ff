#pragma once

#include <string>

#include "platform/DeviceMonitor.h"
#include "platform/HidrawEventFilter.h"

struct udev;
struct udev_device;
struct udev_monitor;

namespace orbeko {

// The system's hidraw events from udev (after udev has set the node's access up), filtered to the nodes of
// the mouse with USB id `mouse` by HidrawEventFilter. The mouse's nodes present at Start are remembered, so
// that their removal is recognised even when the event no longer leads to the USB device.
class UdevDeviceMonitor final : public DeviceMonitor {
 public:
  explicit UdevDeviceMonitor(UsbId mouse) : filter_(mouse) {}
  ~UdevDeviceMonitor() override;
  UdevDeviceMonitor(const UdevDeviceMonitor&) = delete;
  UdevDeviceMonitor& operator=(const UdevDeviceMonitor&) = delete;

  int Start(FdWatcher& watcher, Callback callback) override;
  void Stop() override;
  std::string lastError() const override { return lastError_; }

  // What the filter needs from one udev device (parents looked up where they still exist).
  static HidrawEventFilter::Event Describe(udev_device* device);

 private:
  int Fail(const std::string& what, int error);
  void RememberPresentNodes();
  void OnReadable();

  FdWatcher* watcher_ = nullptr;
  Callback callback_;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  int fd_ = -1;
  HidrawEventFilter filter_;
  std::string lastError_;
};

}  // namespace orbeko
