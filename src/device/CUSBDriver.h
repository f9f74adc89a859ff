#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "config/DeviceValues.h"
#include "config/UsbIds.h"
#include "device/HidBackend.h"
#include "platform/Result.h"
#include "platform/Sleeper.h"

namespace orbeko {

struct MacroRecord;

// What discovery learns from one interface's report descriptor.
struct HidChannelMatch {
  bool parsed = false;   // the descriptor is well formed
  bool found = false;    // a top-level collection has the vendor value capability among its first ten
  bool tooLong = false;  // found, but its report is longer than the link's buffers
  std::uint8_t reportId = 0;
  int reportCount = 0;
};

// Why the link last failed.
enum class LinkFailure {
  kNone,            // nothing failed since the last successful OpenDevice
  kNotFound,        // no interface of the mouse with the vendor channel is present
  kAccessDenied,    // the mouse's node is there, but this user may not open it (the udev rule is missing)
  kOpenFailed,      // the mouse's node is there, but cannot be opened for another reason
  kTransferFailed,  // a report was refused, or the link was closed
};

// The device link: finds the mouse (kMouseUsbId, a feature value capability on usage page 0xFF01 with usage
// 0x22), opens one handle for reading and one for writing, and sends the device commands.
// The setting commands return a Status whose failure carries the link's reason and the system's errno; the
// other calls return 1 for success and 0 for failure unless noted. Transfers, opening and closing are
// serialised, so the removal handler may close the link while the apply worker sends: the worker's next
// transfer then fails. Whole commands are serialised as well, so that two never interleave their reports.
class CUSBDriver {
 public:
  static constexpr std::uint16_t kVendorId = kMouseUsbId.vendor;
  static constexpr std::uint16_t kProductId = kMouseUsbId.product;
  static constexpr std::uint16_t kChannelUsagePage = 0xFF01;
  static constexpr std::uint16_t kChannelUsage = 0x22;
  static constexpr std::size_t kBufferSize = 255;       // commandBuffer and replyBuffer
  static constexpr std::size_t kMaxValueCaps = 10;      // capabilities examined per collection
  static constexpr std::size_t kOutputDataSize = 32;    // data bytes of an output report
  static constexpr std::size_t kOutputReportSize = 33;  // report id + 32 data bytes
  static constexpr std::size_t kDpiTableSize = 16;
  static constexpr std::size_t kButtonMapSize = 64;
  static constexpr std::size_t kMacroStreamSize = 1024;
  static constexpr unsigned kMacroSlots = 8;
  using MacroStream = std::array<std::uint8_t, kMacroStreamSize>;

  explicit CUSBDriver(HidBackend& backend, Sleeper& sleeper = DefaultSleeper());
  ~CUSBDriver();
  CUSBDriver(const CUSBDriver&) = delete;
  CUSBDriver& operator=(const CUSBDriver&) = delete;

  // The device model chosen at start-up; "K42" keeps the body light command at 03 B0.
  void SetDeviceModel(const std::string& deviceModel);

  // Link life cycle.
  int CreateLinkWindow();  // 1: the link can work (a backend is there)
  int OpenDevice();        // closes, then discovers and opens; 1 when both handles are open
  void CloseDevice();
  int Shutdown();  // 1
  bool IsOpen() const;
  std::string OpenPath() const;  // path of the open interface, "" when closed
  std::uint8_t reportId() const;
  int reportCount() const;

  // The last failure of OpenDevice or of a transfer and its reason ("cannot open /dev/hidraw3 for writing:
  // Permission denied"); a successful OpenDevice clears both.
  LinkFailure lastFailure() const;
  std::string lastError() const;
  bool accessDenied() const { return lastFailure() == LinkFailure::kAccessDenied; }

  // Transfer primitives. `SendFeature` sends the command bytes after the report id, zero-filled to the
  // report length (reportCount + 1); `ReadFeature` reads a report of that length into the reply buffer;
  // `WriteOutputReport` writes report id + 32 data bytes.
  int SendFeature(const std::uint8_t* command, std::size_t count);
  int ReadFeature();
  std::array<std::uint8_t, kBufferSize> Reply() const;  // the reply buffer (byte 0 = report id)
  int WriteOutputReport(const std::uint8_t* data);
  // 0 for a null pointer or a length that is not a multiple of 32; 1 at once for length 0; else each
  // 32-byte chunk in order: wait 50 ms, write it, wait 50 ms; 0 as soon as a chunk fails.
  int SendOutputStream(const std::uint8_t* data, unsigned length);

  // The device commands.
  int GetFirmwareVersion(int* version);      // version = tens * 10 + units from the reply 80 tens units
  Status SetReportRate(int code);            // kReportRateCodes; any other code is sent as kFallbackReportRateCode
  Status SetBodyLight(int on, int ledMode);  // ledMode: a profile's LedMode
  Status SelectDpiLevel(int level);
  Status SetLedColor(std::uint32_t color);  // COLORREF 0x00BBGGRR, sent as g r b
  Status SetLedEffect(int mode, int param1, int param2);
  Status SetDpiTable(const std::uint8_t* table, int length);  // length must be 16
  Status SetButtonMap(const std::uint8_t* map, int length);   // length must be 64
  // Sends an encoded 1024-byte macro stream to a slot (only slots 0..7; a null stream sends nothing) and
  // returns `encodedSize` in every case, also when nothing was sent.
  int DownloadMacro(unsigned slot, const MacroStream* stream, int encodedSize);
  // Encodes a macro into the device's stream and downloads it to `slot`; returns the encoded size (0 for a
  // null record, which sends nothing).
  int DownloadMacro(unsigned slot, const MacroRecord* record);

  // Discovery rules applied to one report descriptor: the first top-level collection whose first ten
  // feature value capabilities include usage page 0xFF01 / usage 0x22 gives the report id and count.
  static HidChannelMatch FindVendorChannel(const std::vector<std::uint8_t>& reportDescriptor);

 private:
  void CloseHandlesLocked();
  int SendFeatureLocked(const std::uint8_t* command, std::size_t count);
  int WriteOutputLocked(const std::uint8_t* data);
  // Keeps the reason of a refused transfer (`what` when the backend gives none) and its errno; returns 0.
  int TransferFailedLocked(const char* what);
  // The kept reason of the transfer that just failed, as a command's result.
  Status TransferFailure() const;

  HidBackend& backend_;
  Sleeper& sleeper_;

  // Serialises whole commands (reports and the pauses between them).
  std::recursive_mutex commandMutex_;
  // Serialises every transfer and the opening and closing of the handles; guards the fields below.
  mutable std::mutex linkMutex_;
  int readHandle_ = HidBackend::kInvalidHandle;
  int writeHandle_ = HidBackend::kInvalidHandle;
  std::string openPath_;
  std::uint8_t reportId_ = 0;
  int reportCount_ = 0;
  std::array<std::uint8_t, kBufferSize> commandBuffer_{};
  std::array<std::uint8_t, kBufferSize> replyBuffer_{};
  std::string deviceModel_;
  bool linkWindow_ = false;
  LinkFailure lastFailure_ = LinkFailure::kNone;
  std::string lastError_;
  int lastErrorNumber_ = 0;
};

}  // namespace orbeko
