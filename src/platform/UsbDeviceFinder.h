#pragma once

#include <cstdint>
#include <string>

namespace orbeko {

// Whether a USB device with this vendor and product id is plugged in, from sysfs
// (<sysfsRoot>/bus/usb/devices/*/idVendor and idProduct; tests pass a fixture folder).
bool IsUsbDevicePresent(const std::string& sysfsRoot, std::uint16_t vendor, std::uint16_t product);

}  // namespace orbeko
