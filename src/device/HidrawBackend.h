#pragma once

#include <map>
#include <mutex>
#include <string>

#include "device/HidBackend.h"

namespace orbeko {

// The kernel's hidraw nodes. Enumerate lists <sysfsRoot>/class/hidraw/hidrawN in the order of N, with the
// ids from device/uevent (HID_ID=bus:vendor:product) and the descriptor from device/report_descriptor;
// the path of each is <devRoot>/hidrawN. Feature reports go through HIDIOCSFEATURE / HIDIOCGFEATURE,
// output reports through write(). Every failure keeps its errno text (lastError).
class HidrawBackend final : public HidBackend {
 public:
  explicit HidrawBackend(std::string sysfsRoot = "/sys", std::string devRoot = "/dev");

  std::vector<HidInterfaceInfo> Enumerate() override;
  int Open(const std::string& path, HidAccess access) override;
  void Close(int handle) override;
  bool SetFeature(int handle, const std::uint8_t* report, std::size_t length) override;
  bool GetFeature(int handle, std::uint8_t* report, std::size_t length) override;
  bool WriteOutput(int handle, const std::uint8_t* report, std::size_t length) override;
  std::string lastError() const override;
  int lastErrorNumber() const override;

  // Reads vendor and product from the text of a HID device's uevent file; false without a HID_ID line.
  static bool ParseUevent(const std::string& uevent, std::uint16_t& vendorId, std::uint16_t& productId);

 private:
  // Keep `text` and `error` as the last failure and return false. The first form names the handle's path.
  bool Fail(const std::string& what, int handle, int error);
  bool Keep(std::string text, int error);

  std::string sysfsRoot_;
  std::string devRoot_;
  // The link and a lister may use the backend from different threads; guards the fields below.
  mutable std::mutex mutex_;
  std::map<int, std::string> paths_;  // open handles, for messages
  std::string lastError_;
  int lastErrorNumber_ = 0;
};

}  // namespace orbeko
