#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/HidBackend.h"

namespace orbeko {

// What the emulated mouse holds, as the commands left it.
struct EmulatedMouseState {
  std::array<std::uint32_t, 16> buttonMap{};  // the 64-byte map, read as little-endian words
  std::array<std::uint8_t, 16> dpiTable{};
  int selectedDpiLevel = 0;
  std::uint32_t ledColor = 0;  // COLORREF 0x00BBGGRR, rebuilt from the g r b bytes
  int ledMode = 0;
  int ledParam1 = 0;
  int ledParam2 = 0;
  std::uint8_t bodyLight = 0;  // byte 2 of the last 03 command (0xA0 or 0xB0); 0 before any
  int reportRate = 0;
  // The 1024-byte stream last received for each macro slot; empty while none arrived.
  std::array<std::vector<std::uint8_t>, 8> macroSlots;
  int firmwareVersion = 15;
};

// One transfer as the emulated mouse saw it: the whole report including the report-id byte.
struct EmulatedTransfer {
  enum Kind { kSetFeature, kGetFeature, kOutput };
  Kind kind = kSetFeature;
  std::vector<std::uint8_t> report;  // for kGetFeature the reply (the request when it failed)
  bool ok = true;
};

// The mouse, in process: three interfaces with the mouse's ids (a boot mouse, a keyboard, and the vendor
// interface with a consumer-control collection and the vendor collection whose feature value capability is
// usage page 0xFF01, usage 0x22 under report id kDefaultReportId). It decodes every command and data phase
// the device link sends, keeps the resulting state, answers the firmware version query, and can be told to
// fail chosen transfers and to vanish and come back. Safe to use from several threads.
class EmulatedMouse final : public HidBackend {
 public:
  static constexpr std::uint8_t kDefaultReportId = 0x06;
  static constexpr std::uint16_t kDefaultReportCount = 32;
  static constexpr int kInterfaceCount = 3;
  static constexpr int kAlways = -1;  // for the Fail* calls: every time until ClearFailures

  struct Config {
    std::uint8_t reportId = kDefaultReportId;  // 0: the vendor interface declares no report ids
    std::uint16_t reportCount = kDefaultReportCount;
    int firmwareVersion = 15;
  };

  EmulatedMouse();
  explicit EmulatedMouse(Config config);

  // The paths of the three interfaces, in enumeration order; the vendor interface is the last.
  static std::string InterfacePath(int index);
  static std::string VendorInterfacePath() { return InterfacePath(2); }
  // The report descriptor of the vendor interface for a report id and a feature report count.
  static std::vector<std::uint8_t> VendorReportDescriptor(std::uint8_t reportId, std::uint16_t reportCount);

  // HidBackend
  std::vector<HidInterfaceInfo> Enumerate() override;
  int Open(const std::string& path, HidAccess access) override;
  void Close(int handle) override;
  bool SetFeature(int handle, const std::uint8_t* report, std::size_t length) override;
  bool GetFeature(int handle, std::uint8_t* report, std::size_t length) override;
  bool WriteOutput(int handle, const std::uint8_t* report, std::size_t length) override;

  // Inspection.
  EmulatedMouseState State() const;
  std::vector<EmulatedTransfer> Transfers() const;
  void ClearTransfers();
  // Handles open now (both directions together).
  int OpenHandleCount() const;

  // Control.
  void SetFirmwareVersion(int version);
  // The data bytes (after the report id) of the next feature reply, in place of what the mouse would say.
  void SetNextReply(std::vector<std::uint8_t> data);
  // The feature report whose first command byte is `command` is refused, `times` times (kAlways: until
  // ClearFailures). Nothing of it takes effect.
  void FailCommand(std::uint8_t command, int times = kAlways);
  // The output reports of the data phase that follows `command` (0x11, 0x12, 0x13) are refused.
  void FailDataReports(std::uint8_t command, int times = kAlways);
  // Feature reads are refused.
  void FailReplies(int times = kAlways);
  void ClearFailures();

  // Removal: the interfaces leave the enumeration, every open handle goes dead (its transfers fail) and
  // opening fails. Arrival: the interfaces are back and can be opened again; old handles stay dead. The
  // mouse keeps its settings across both. The presence callback runs after each change, outside any lock.
  void Unplug();
  void Plug();
  bool IsPresent() const;
  void SetPresenceCallback(std::function<void(bool present)> callback);

 private:
  struct Handle {
    int interfaceIndex = 0;
    HidAccess access = HidAccess::kRead;
    unsigned generation = 0;
  };
  struct DataPhase {
    std::uint8_t command = 0;
    std::size_t expected = 0;
    std::uint8_t slot = 0;
    std::vector<std::uint8_t> data;
  };

  static bool TakeFailure(std::map<std::uint8_t, int>& failures, std::uint8_t key);
  const Handle* LiveHandle(int handle, HidAccess access, bool vendorOnly) const;
  void Record(EmulatedTransfer::Kind kind, const std::uint8_t* report, std::size_t length, bool ok);
  void DecodeCommand(const std::uint8_t* command, std::size_t count);
  void FinishDataPhase();
  void SetPresence(bool present);

  Config config_;
  mutable std::mutex mutex_;
  EmulatedMouseState state_;
  std::vector<EmulatedTransfer> transfers_;
  std::map<int, Handle> handles_;
  int nextHandle_ = 1;
  unsigned generation_ = 0;
  bool present_ = true;
  std::optional<DataPhase> dataPhase_;
  std::vector<std::uint8_t> reply_;  // data bytes of the next feature reply
  std::optional<std::vector<std::uint8_t>> replyOverride_;
  std::map<std::uint8_t, int> commandFailures_;
  std::map<std::uint8_t, int> dataFailures_;
  int replyFailures_ = 0;
  std::function<void(bool)> presenceCallback_;
};

}  // namespace orbeko
