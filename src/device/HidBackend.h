#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orbeko {

// One HID interface as the system lists it: the path to open, the USB ids and the report descriptor.
struct HidInterfaceInfo {
  std::string path;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::vector<std::uint8_t> reportDescriptor;  // empty when it could not be read
};

enum class HidAccess { kRead, kWrite };

// The system's HID class driver as the device link uses it: list the interfaces, open one for reading or
// for writing, and move feature and output reports. Every report starts with its report-id byte.
// Implementations: HidrawBackend (the kernel's hidraw nodes), EmulatedMouse (in-process), and
// TracingHidBackend, which prints every transfer of another backend.
class HidBackend {
 public:
  static constexpr int kInvalidHandle = -1;

  virtual ~HidBackend() = default;

  // Every interface present now, in a stable order (the order in which the link tries them).
  virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
  // A handle >= 0, or kInvalidHandle when the path cannot be opened with that access.
  virtual int Open(const std::string& path, HidAccess access) = 0;
  virtual void Close(int handle) = 0;

  // Sends `length` bytes as a feature report (report[0] = report id).
  virtual bool SetFeature(int handle, const std::uint8_t* report, std::size_t length) = 0;
  // Reads a feature report of `length` bytes into `report`; report[0] holds the report id on entry.
  virtual bool GetFeature(int handle, std::uint8_t* report, std::size_t length) = 0;
  // Writes `length` bytes as an output report (report[0] = report id); true when all of it was taken.
  virtual bool WriteOutput(int handle, const std::uint8_t* report, std::size_t length) = 0;

  // Why the last failed call failed, "what: reason" ("cannot open /dev/hidraw3 for writing: Permission
  // denied"), and its errno; "" and 0 from a backend that keeps no reasons. A call that succeeds leaves them.
  virtual std::string lastError() const { return {}; }
  virtual int lastErrorNumber() const { return 0; }
};

}  // namespace orbeko
