/*
 * Emulates the mouse as a HID backend: it enumerates its interfaces with their report descriptors,
 * opens handles that die on unplug, decodes feature and output reports into an EmulatedMouseState
 * and logs every transfer. SetFeature decodes one command; commands 0x11 to 0x13 open a data phase
 * that later output reports fill until its length is reached, and FinishDataPhase then stores the
 * data. GetFeature answers with the last command's reply or a one-time override. Callers can
 * script failures per command, per data phase or for replies, and Unplug and Plug change presence
 * and notify a callback outside the lock; one mutex guards all state.
 */
#include "device/EmulatedMouse.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "config/UsbIds.h"

namespace orbeko {

namespace {

// Feature and output transfers are accepted only on handles opened on this interface index.
constexpr int kVendorInterface = 2;
constexpr std::size_t kOutputReportSize = 33;
constexpr std::size_t kOutputDataSize = 32;

// Interface 0: the boot-protocol mouse of the HID class definition (three buttons, X, Y).
const std::vector<std::uint8_t> kBootMouseDescriptor = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x95, 0x03, 0x75, 0x01, 0x05, 0x09, 0x19,
    0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x75, 0x08,
    0x95, 0x02, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x81, 0x06, 0xC0, 0xC0};

// Interface 1: the boot-protocol keyboard (modifiers, LEDs, six key codes), for keys the buttons send.
const std::vector<std::uint8_t> kKeyboardDescriptor = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0};

// Data-phase lengths announced by the commands that take one.
std::size_t DataPhaseLength(std::uint8_t command) {
  // Lengths are in bytes; each output report carries 32 data bytes, so these take 1, 2 and 32
  // reports.
  switch (command) {
    case 0x11:
      return 32;  // one output report: the 16-byte DPI table and 16 zero bytes
    case 0x12:
      return 64;  // the button map
    case 0x13:
      return 1024;  // a macro stream
    default:
      return 0;
  }
}

}  // namespace

EmulatedMouse::EmulatedMouse() : EmulatedMouse(Config{}) {}

EmulatedMouse::EmulatedMouse(Config config) : config_(config) {
  state_.firmwareVersion = config.firmwareVersion;
  // Factory settings: the default button functions and the default DPI levels.
  state_.buttonMap[0] = 0x00F00001;
  state_.buttonMap[2] = 0x00F20001;
  state_.buttonMap[1] = 0x00F10001;
  state_.buttonMap[5] = 0x00F40001;
  state_.buttonMap[4] = 0x00F30001;
  state_.buttonMap[14] = 0x00010004;
  state_.buttonMap[15] = 0x00020004;
  state_.buttonMap[3] = 0x00030007;
  state_.buttonMap[7] = 0x0003000C;
  // The mouse reports these 16 bytes until a 0x11 data phase replaces them.
  state_.dpiTable = {0x03, 0x04, 0x06, 0x08, 0x0C, 0x80, 0x80, 0x80, 0x03, 0x04, 0x06, 0x08, 0x0C, 0x80, 0x80, 0x80};
  state_.selectedDpiLevel = 3;
  state_.reportRate = 1;
}

// Open matches paths against exactly these strings, e.g. index 2 gives "emulated:hidraw2".
std::string EmulatedMouse::InterfacePath(int index) {
  return "emulated:hidraw" + std::to_string(index);
}

// Builds the vendor interface's descriptor from the configured report id and count, so discovery
// can meet different channel layouts; a report id of 0 leaves out the Report ID item.
std::vector<std::uint8_t> EmulatedMouse::VendorReportDescriptor(std::uint8_t reportId, std::uint16_t reportCount) {
  std::vector<std::uint8_t> d;
  if (reportId != 0) {
    // A consumer-control collection for the media keys the buttons can send. Report ids are all or none,
    // so it exists only when the vendor collection has one.
    d.insert(d.end(), {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x19, 0x00, 0x2A, 0x3C, 0x02,
                       0x15, 0x00, 0x26, 0x3C, 0x02, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0});
  }
  d.insert(d.end(), {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01});  // Usage Page 0xFF01, Usage 1, Application
  if (reportId != 0) d.insert(d.end(), {0x85, reportId});
  d.insert(d.end(), {0x09, 0x22, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08});  // Usage 0x22, 0..255, 8 bits
  // Counts up to 255 fit the one-byte Report Count item; larger counts use the two-byte form, low
  // byte first, e.g. 300 gives 0x2C, 0x01.
  if (reportCount <= 0xFF) {
    d.insert(d.end(), {0x95, static_cast<std::uint8_t>(reportCount)});
  } else {
    d.insert(d.end(),
             {0x96, static_cast<std::uint8_t>(reportCount & 0xFF), static_cast<std::uint8_t>(reportCount >> 8)});
  }
  d.insert(d.end(), {0xB1, 0x02});                                // Feature (Data, Var, Abs)
  d.insert(d.end(), {0x09, 0x23, 0x95, 0x20, 0x91, 0x02, 0xC0});  // Usage 0x23, 32 bytes Output
  return d;
}

std::vector<HidInterfaceInfo> EmulatedMouse::Enumerate() {
  std::lock_guard lock(mutex_);
  std::vector<HidInterfaceInfo> result;
  // While unplugged the mouse enumerates no interfaces.
  if (!present_) return result;
  for (int i = 0; i < kInterfaceCount; ++i) {
    HidInterfaceInfo info;
    info.path = InterfacePath(i);
    info.vendorId = kMouseUsbId.vendor;
    info.productId = kMouseUsbId.product;
    // Every index beyond 1 gets the vendor descriptor built from the configuration.
    info.reportDescriptor = i == 0   ? kBootMouseDescriptor
                            : i == 1 ? kKeyboardDescriptor
                                     : VendorReportDescriptor(config_.reportId, config_.reportCount);
    result.push_back(std::move(info));
  }
  return result;
}

// Each open gets a fresh number stamped with the current generation, so one path may be opened
// several times (one handle for reading, one for writing) and numbers are not reused.
int EmulatedMouse::Open(const std::string& path, HidAccess access) {
  std::lock_guard lock(mutex_);
  if (!present_) return kInvalidHandle;
  for (int i = 0; i < kInterfaceCount; ++i) {
    if (path == InterfacePath(i)) {
      const int handle = nextHandle_++;
      handles_[handle] = Handle{i, access, generation_};
      return handle;
    }
  }
  return kInvalidHandle;
}

// Closing an unknown or already closed handle does nothing.
void EmulatedMouse::Close(int handle) {
  std::lock_guard lock(mutex_);
  handles_.erase(handle);
}

// A handle is live only while the mouse is present, from the current generation, opened with the
// access the transfer needs and, when vendorOnly, on the vendor interface; any other case returns
// nullptr.
const EmulatedMouse::Handle* EmulatedMouse::LiveHandle(int handle, HidAccess access, bool vendorOnly) const {
  const auto it = handles_.find(handle);
  if (it == handles_.end() || !present_) return nullptr;
  const Handle& h = it->second;
  if (h.generation != generation_ || h.access != access) return nullptr;
  if (vendorOnly && h.interfaceIndex != kVendorInterface) return nullptr;
  return &h;
}

// A count of kAlways never runs out; a positive count fails that many transfers and is then
// removed, e.g. 2 fails two commands and lets the third through.
bool EmulatedMouse::TakeFailure(std::map<std::uint8_t, int>& failures, std::uint8_t key) {
  const auto it = failures.find(key);
  if (it == failures.end()) return false;
  if (it->second != kAlways && --it->second <= 0) failures.erase(it);
  return true;
}

// Refused transfers are logged as well; a null report is logged with empty bytes.
void EmulatedMouse::Record(EmulatedTransfer::Kind kind, const std::uint8_t* report, std::size_t length, bool ok) {
  EmulatedTransfer t;
  t.kind = kind;
  if (report) t.report.assign(report, report + length);
  t.ok = ok;
  transfers_.push_back(std::move(t));
}

bool EmulatedMouse::SetFeature(int handle, const std::uint8_t* report, std::size_t length) {
  std::lock_guard lock(mutex_);
  // The report must be exactly reportCount + 1 bytes with the report id in byte 0, e.g. 65 bytes
  // for a count of 64.
  bool ok = LiveHandle(handle, HidAccess::kWrite, true) && report && length == config_.reportCount + 1u &&
            report[0] == config_.reportId;
  // A scripted failure is keyed by the command byte and consumed only by an otherwise valid
  // report; a refused command is not decoded, so state and reply stay as they were.
  if (ok && length > 1 && TakeFailure(commandFailures_, report[1])) ok = false;
  Record(EmulatedTransfer::kSetFeature, report, length, ok);
  if (ok) DecodeCommand(report + 1, length - 1);
  return ok;
}

bool EmulatedMouse::GetFeature(int handle, std::uint8_t* report, std::size_t length) {
  std::lock_guard lock(mutex_);
  bool ok = LiveHandle(handle, HidAccess::kRead, true) && report && length == config_.reportCount + 1u &&
            report[0] == config_.reportId;
  // A negative count fails every read until cleared; a positive one counts down.
  if (ok && replyFailures_ != 0) {
    if (replyFailures_ > 0) --replyFailures_;
    ok = false;
  }
  if (ok) {
    const std::vector<std::uint8_t>& data = replyOverride_ ? *replyOverride_ : reply_;
    // The report is zero-filled first, and a reply longer than the report is cut to fit.
    std::memset(report + 1, 0, length - 1);
    // Before any command the reply is empty: the mouse answers zeros (and memcpy must not see the
    // null pointer of an empty vector).
    if (!data.empty()) std::memcpy(report + 1, data.data(), std::min(data.size(), length - 1));
    // The override answers one successful read only; a failed read leaves it in place.
    replyOverride_.reset();
  }
  Record(EmulatedTransfer::kGetFeature, report, length, ok);
  return ok;
}

bool EmulatedMouse::WriteOutput(int handle, const std::uint8_t* report, std::size_t length) {
  std::lock_guard lock(mutex_);
  bool ok = LiveHandle(handle, HidAccess::kWrite, true) && report && length == kOutputReportSize &&
            report[0] == config_.reportId;
  // Data failures apply only inside a data phase and are keyed by its command; a refused chunk is
  // not appended, so the phase keeps waiting for its bytes.
  if (ok && dataPhase_ && TakeFailure(dataFailures_, dataPhase_->command)) ok = false;
  Record(EmulatedTransfer::kOutput, report, length, ok);
  if (ok && dataPhase_) {
    dataPhase_->data.insert(dataPhase_->data.end(), report + 1, report + 1 + kOutputDataSize);
    // E.g. 0x12 expects 64 bytes, so its second 32-byte report finishes the phase.
    if (dataPhase_->data.size() >= dataPhase_->expected) FinishDataPhase();
  }
  // An output report outside a data phase means nothing to the mouse; it is only recorded.
  return ok;
}

// The reply is cleared for every command, so reading after anything but 0x80 gives zeros.
void EmulatedMouse::DecodeCommand(const std::uint8_t* c, std::size_t count) {
  // A new command abandons an unfinished data phase.
  dataPhase_.reset();
  reply_.clear();
  if (count == 0) return;
  // Bytes past the received count read as 0.
  auto at = [&](std::size_t i) -> std::uint8_t { return i < count ? c[i] : 0; };
  switch (c[0]) {
    case 0x80:  // firmware version query: the reply echoes 0x80 and gives tens and units
      reply_ = {0x80, static_cast<std::uint8_t>((state_.firmwareVersion / 10) & 0xFF),
                static_cast<std::uint8_t>((state_.firmwareVersion % 10) & 0xFF)};
      break;
    case 0x01:
      state_.reportRate = at(1);
      break;
    case 0x03:
      state_.bodyLight = at(1);
      break;
    case 0x0B:
      state_.selectedDpiLevel = at(2);
      break;
    case 0x0C:  // 0C 01 g r b
      // Rebuilds 0x00BBGGRR from "g r b": byte 3 goes low, byte 2 in the middle, byte 4 high.
      state_.ledColor = static_cast<std::uint32_t>(at(3)) | (static_cast<std::uint32_t>(at(2)) << 8) |
                        (static_cast<std::uint32_t>(at(4)) << 16);
      break;
    case 0x0D:
      state_.ledMode = at(2);
      state_.ledParam1 = at(3);
      state_.ledParam2 = at(4);
      break;
    case 0x11:
    case 0x12:
    case 0x13: {
      DataPhase phase;
      phase.command = c[0];
      phase.expected = DataPhaseLength(c[0]);
      // The slot from byte 2 is used only by 0x13.
      phase.slot = at(2);
      dataPhase_ = std::move(phase);
      break;
    }
    default:  // unknown commands are taken and ignored
      break;
  }
}

void EmulatedMouse::FinishDataPhase() {
  // The phase is moved out and cleared before it is stored, so the next output report falls
  // outside any phase.
  DataPhase phase = std::move(*dataPhase_);
  dataPhase_.reset();
  switch (phase.command) {
    case 0x11:
      // Only the first dpiTable.size() bytes are kept; the rest of the 32 are ignored.
      std::copy_n(phase.data.begin(), state_.dpiTable.size(), state_.dpiTable.begin());
      break;
    case 0x12:
      for (std::size_t i = 0; i < state_.buttonMap.size(); ++i) {
        // Each entry is four bytes, least significant first.
        const std::uint8_t* w = phase.data.data() + i * 4;
        state_.buttonMap[i] = static_cast<std::uint32_t>(w[0]) | (static_cast<std::uint32_t>(w[1]) << 8) |
                              (static_cast<std::uint32_t>(w[2]) << 16) | (static_cast<std::uint32_t>(w[3]) << 24);
      }
      break;
    case 0x13:
      // A stream for a slot outside macroSlots is taken in full and then dropped.
      if (phase.slot < state_.macroSlots.size()) {
        phase.data.resize(phase.expected);
        state_.macroSlots[phase.slot] = std::move(phase.data);
      }
      break;
    default:
      break;
  }
}

// The copy is made under the lock, so the caller sees one consistent snapshot.
EmulatedMouseState EmulatedMouse::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::vector<EmulatedTransfer> EmulatedMouse::Transfers() const {
  std::lock_guard lock(mutex_);
  return transfers_;
}

void EmulatedMouse::ClearTransfers() {
  std::lock_guard lock(mutex_);
  transfers_.clear();
}

int EmulatedMouse::OpenHandleCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(handles_.size());
}

void EmulatedMouse::SetFirmwareVersion(int version) {
  std::lock_guard lock(mutex_);
  state_.firmwareVersion = version;
}

void EmulatedMouse::SetNextReply(std::vector<std::uint8_t> data) {
  std::lock_guard lock(mutex_);
  replyOverride_ = std::move(data);
}

void EmulatedMouse::FailCommand(std::uint8_t command, int times) {
  std::lock_guard lock(mutex_);
  // A count of 0 leaves an existing entry in place; ClearFailures removes all.
  if (times != 0) commandFailures_[command] = times;
}

void EmulatedMouse::FailDataReports(std::uint8_t command, int times) {
  std::lock_guard lock(mutex_);
  if (times != 0) dataFailures_[command] = times;
}

void EmulatedMouse::FailReplies(int times) {
  std::lock_guard lock(mutex_);
  replyFailures_ = times;
}

void EmulatedMouse::ClearFailures() {
  std::lock_guard lock(mutex_);
  commandFailures_.clear();
  dataFailures_.clear();
  replyFailures_ = 0;
}

void EmulatedMouse::SetPresence(bool present) {
  // The callback is copied under the lock and called after it is released, so it may call back
  // into the mouse without deadlock.
  std::function<void(bool)> callback;
  {
    std::lock_guard lock(mutex_);
    // A call that does not change presence notifies nobody.
    if (present_ == present) return;
    present_ = present;
    if (!present) {
      // Unplugging also drops any data phase, reply and override, so a later Plug starts with no
      // pending state.
      ++generation_;  // every handle open now is dead
      dataPhase_.reset();
      reply_.clear();
      replyOverride_.reset();
    }
    callback = presenceCallback_;
  }
  if (callback) callback(present);
}

void EmulatedMouse::Unplug() {
  SetPresence(false);
}

void EmulatedMouse::Plug() {
  SetPresence(true);
}

bool EmulatedMouse::IsPresent() const {
  std::lock_guard lock(mutex_);
  return present_;
}

// A null callback stops notifications.
void EmulatedMouse::SetPresenceCallback(std::function<void(bool present)> callback) {
  std::lock_guard lock(mutex_);
  presenceCallback_ = std::move(callback);
}

}  // namespace orbeko
