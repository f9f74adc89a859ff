#include "platform/UsbDeviceFinder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace orbeko {

namespace {

// A sysfs id file holds four hex digits and a newline; -1 when it cannot be read.
long ReadHexId(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text;
  if (!(in >> text) || text.empty() || text.size() > 4) return -1;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 16);
  return end && *end == '\0' ? value : -1;
}

}  // namespace

bool IsUsbDevicePresent(const std::string& sysfsRoot, std::uint16_t vendor, std::uint16_t product) {
  std::error_code error;
  const std::filesystem::path devices = std::filesystem::path(sysfsRoot) / "bus/usb/devices";
  for (std::filesystem::directory_iterator it(devices, error), end; !error && it != end; it.increment(error)) {
    if (ReadHexId(it->path() / "idVendor") == vendor && ReadHexId(it->path() / "idProduct") == product) return true;
  }
  return false;
}

}  // namespace orbeko
