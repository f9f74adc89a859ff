/*
 * Watches udev's hidraw events and reports the mouse's node arrivals and removals. Start loads
 * libudev, opens a netlink monitor filtered to hidraw, seeds HidrawEventFilter with the nodes
 * already present, then watches the monitor's descriptor; each readable turn drains the queue,
 * describes every device and calls back with true for an arrival and false for a removal. A
 * failure during Start keeps a message in lastError_ and releases what was built.
 */
#include "platform/UdevDeviceMonitor.h"
#include "platform/UdevLibrary.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace orbeko {

namespace {

constexpr const char* kSubsystem = "hidraw";
// Events after udev's rules ran (the node's owner and mode are set), not the kernel's raw ones.
constexpr const char* kEventSource = "udev";

// libudev returns null for missing values; they become empty strings.
std::string Text(const char* value) {
  return value ? value : "";
}

// Deleter for unique_ptr, so each enumeration and device from libudev is unreferenced on every
// path out.
struct UdevDeleter {
  void operator()(udev_enumerate* e) const { Udev().udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { Udev().udev_device_unref(d); }
};

}  // namespace

UdevDeviceMonitor::~UdevDeviceMonitor() {
  Stop();
}

// Records "what: reason" from the errno value, releases what Start built so far and returns 0, the
// failure value of Start.
int UdevDeviceMonitor::Fail(const std::string& what, int error) {
  lastError_ = what + ": " + std::strerror(error);
  Stop();
  return 0;
}

HidrawEventFilter::Event UdevDeviceMonitor::Describe(udev_device* device) {
  HidrawEventFilter::Event event;
  event.action = Text(Udev().udev_device_get_action(device));
  event.devnode = Text(Udev().udev_device_get_devnode(device));
  // Parents belong to the child and are not unreferenced.
  if (udev_device* usb = Udev().udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device")) {
    event.usbVendor = Text(Udev().udev_device_get_sysattr_value(usb, "idVendor"));
    event.usbProduct = Text(Udev().udev_device_get_sysattr_value(usb, "idProduct"));
  }
  if (udev_device* hid = Udev().udev_device_get_parent_with_subsystem_devtype(device, "hid", nullptr)) {
    event.hidId = Text(Udev().udev_device_get_property_value(hid, "HID_ID"));
  }
  return event;
}

int UdevDeviceMonitor::Start(FdWatcher& watcher, Callback callback) {
  // Stopping first lets Start be called again without keeping the previous monitor.
  Stop();
  lastError_.clear();
  if (const auto& loaded = LoadedUdev(); !loaded) {
    lastError_ = loaded.error().reason;
    return 0;
  }
  udev_ = Udev().udev_new();
  if (!udev_) return Fail("cannot use udev", errno);
  monitor_ = Udev().udev_monitor_new_from_netlink(udev_, kEventSource);
  if (!monitor_) return Fail("cannot listen for device events", errno);
  if (const int r = Udev().udev_monitor_filter_add_match_subsystem_devtype(monitor_, kSubsystem, nullptr); r < 0) {
    // libudev reports errors as negative errno values, hence -r.
    return Fail("cannot filter device events", -r);
  }
  if (const int r = Udev().udev_monitor_enable_receiving(monitor_); r < 0) {
    return Fail("cannot listen for device events", -r);
  }
  fd_ = Udev().udev_monitor_get_fd(monitor_);
  if (fd_ < 0) return Fail("cannot listen for device events", -fd_);
  // Done before the callback is set, so nodes already plugged in only seed the filter and raise no
  // callback.
  RememberPresentNodes();
  callback_ = std::move(callback);
  watcher_ = &watcher;
  watcher_->Watch(fd_, [this] { OnReadable(); });
  return 1;
}

void UdevDeviceMonitor::Stop() {
  if (watcher_ && fd_ >= 0) watcher_->Unwatch(fd_);
  watcher_ = nullptr;
  fd_ = -1;  // the monitor owns it
  callback_ = nullptr;
  if (monitor_) Udev().udev_monitor_unref(monitor_);
  monitor_ = nullptr;
  if (udev_) Udev().udev_unref(udev_);
  udev_ = nullptr;
}

void UdevDeviceMonitor::RememberPresentNodes() {
  std::unique_ptr<udev_enumerate, UdevDeleter> enumerate(Udev().udev_enumerate_new(udev_));
  // Without the list only removals whose event still leads to the mouse are recognised.
  if (!enumerate || Udev().udev_enumerate_add_match_subsystem(enumerate.get(), kSubsystem) < 0 ||
      Udev().udev_enumerate_scan_devices(enumerate.get()) < 0) {
    return;
  }
  udev_list_entry* entry = nullptr;
  for (entry = Udev().udev_enumerate_get_list_entry(enumerate.get()); entry;
       entry = Udev().udev_list_entry_get_next(entry)) {
    std::unique_ptr<udev_device, UdevDeleter> device(
        Udev().udev_device_new_from_syspath(udev_, Udev().udev_list_entry_get_name(entry)));
    if (!device) continue;
    HidrawEventFilter::Event event = Describe(device.get());
    // Scanned devices carry no action; calling them an add teaches the filter these nodes as if
    // they had just arrived.
    event.action = "add";
    filter_.Classify(event);
  }
}

void UdevDeviceMonitor::OnReadable() {
  // The socket does not block: take every event that is queued.
  while (monitor_) {
    std::unique_ptr<udev_device, UdevDeleter> device(Udev().udev_monitor_receive_device(monitor_));
    if (!device) break;
    const HidrawEventFilter::Event event = Describe(device.get());
    const HidrawEventFilter::Verdict verdict = filter_.Classify(event);
    if (verdict == HidrawEventFilter::Verdict::kIgnore || !callback_) continue;
    // The callback may stop this monitor; keep it alive for this call.
    const Callback callback = callback_;
    callback(verdict == HidrawEventFilter::Verdict::kArrived, event.devnode);
  }
}

}  // namespace orbeko
