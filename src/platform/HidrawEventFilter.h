#pragma once

#include <set>
#include <string>

#include "platform/UsbId.h"

namespace orbeko {

// Decides which hidraw events belong to the mouse, whose ids the filter is made with. An arriving node is
// the mouse's when its USB device (idVendor, idProduct) or its HID device (HID_ID) carries the mouse's ids. A removed
// node's parents may already be gone from sysfs, so a removal is the mouse's when the ids still say so or when the node
// was seen arriving as the mouse's (nodes present before the events are passed in as arrivals).
class HidrawEventFilter {
 public:
  // What one hidraw event says about its node; "" where the event tells nothing.
  struct Event {
    std::string action;      // "add", "remove"; any other action is ignored
    std::string devnode;     // /dev/hidrawN
    std::string usbVendor;   // idVendor of the usb_device parent, "3a5c"
    std::string usbProduct;  // idProduct of the usb_device parent, "7316"
    std::string hidId;       // HID_ID of the hid parent, "0003:00003A5C:00007316"
  };
  enum class Verdict { kIgnore, kArrived, kRemoved };

  explicit HidrawEventFilter(UsbId mouse) : mouse_(mouse) {}

  Verdict Classify(const Event& event);

  // The ids as sysfs writes them (hexadecimal, any case).
  bool IsMouseUsbIds(const std::string& vendor, const std::string& product) const;
  // HID_ID=<bus>:<vendor>:<product>, each hexadecimal.
  bool IsMouseHidId(const std::string& hidId) const;

 private:
  UsbId mouse_;
  std::set<std::string> ours_;
};

}  // namespace orbeko
