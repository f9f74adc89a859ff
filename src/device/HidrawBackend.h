#pragma once

#include <string>

#include "device/HidBackend.h"

namespace orbeko {

// The kernel's hidraw nodes. Enumerate lists <sysfsRoot>/class/hidraw/hidrawN in the order of N, with the
// ids from device/uevent (HID_ID=bus:vendor:product) and the descriptor from device/report_descriptor;
// the path of each is <devRoot>/hidrawN. Feature reports go through HIDIOCSFEATURE / HIDIOCGFEATURE,
// output reports through write().
class HidrawBackend final : public HidBackend {
 public:
  explicit HidrawBackend(std::string sysfsRoot = "/sys", std::string devRoot = "/dev");

  std::vector<HidInterfaceInfo> Enumerate() override;
  int Open(const std::string& path, HidAccess access) override;
  void Close(int handle) override;
  bool SetFeature(int handle, const std::uint8_t* report, std::size_t length) override;
  bool GetFeature(int handle, std::uint8_t* report, std::size_t length) override;
  bool WriteOutput(int handle, const std::uint8_t* report, std::size_t length) override;

  // Reads vendor and product from the text of a HID device's uevent file; false without a HID_ID line.
  static bool ParseUevent(const std::string& uevent, std::uint16_t& vendorId, std::uint16_t& productId);

 private:
  std::string sysfsRoot_;
  std::string devRoot_;
};

}  // namespace orbeko
