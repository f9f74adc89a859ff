#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace orbeko {

// A USB device's vendor and product id. The platform code that looks for a device is handed its id by the
// caller, which knows which device it means.
struct UsbId {
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  friend constexpr bool operator==(const UsbId&, const UsbId&) = default;
};

// One id as sysfs writes idVendor and idProduct: four lower-case hexadecimal digits ("3a5c").
inline std::string UsbIdDigits(std::uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id));
  return text;
}

// "3a5c:7316", as lsusb shows a device.
inline std::string UsbIdText(UsbId id) {
  return UsbIdDigits(id.vendor) + ":" + UsbIdDigits(id.product);
}

}  // namespace orbeko
