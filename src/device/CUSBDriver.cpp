/*
 * Talks to the mouse over HID through a HidBackend. OpenDevice finds the interface that carries
 * the vendor feature channel and opens a read handle and a write handle on it. Each Set method
 * then sends one command as a feature report, some followed by output reports with the data.
 * commandMutex_ keeps one whole command, with its pauses, from interleaving with another, while
 * linkMutex_ guards the handles, buffers and error fields during each single transfer; where both
 * are held, commandMutex_ is taken first. A failed transfer records a reason and an error number,
 * which TransferFailure turns into a Status.
 */
#include "device/CUSBDriver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "device/HidReportDescriptor.h"
#include "device/MacroEncoder.h"

namespace orbeko {

namespace {

constexpr std::uint32_t kFeatureToOutputPauseMs = 50;  // between a command's feature report and its data
constexpr std::uint32_t kLongCommandPauseMs = 100;     // the same for the button map and macros
constexpr std::uint32_t kChunkPauseMs = 50;            // before and after each output report of a stream
constexpr std::uint32_t kVersionReplyPauseMs = 50;     // between the version query and its reply

constexpr std::uint8_t kCmdVersion = 0x80;
constexpr std::uint8_t kCmdReportRate = 0x01;
constexpr std::uint8_t kCmdBodyLight = 0x03;
constexpr std::uint8_t kCmdDpiLevel = 0x0B;
constexpr std::uint8_t kCmdLedColor = 0x0C;
constexpr std::uint8_t kCmdLedEffect = 0x0D;
constexpr std::uint8_t kCmdDpiTable = 0x11;
constexpr std::uint8_t kCmdButtonMap = 0x12;
constexpr std::uint8_t kCmdMacro = 0x13;

// Reasons only: the notices that carry them already say that the mouse cannot be found.
constexpr const char* kNoChannelText = "no interface of the mouse has the vendor channel";
constexpr const char* kLinkClosedText = "the mouse is not open";

constexpr std::uint8_t kBodyLightOn = 0xA0;
constexpr std::uint8_t kBodyLightOff = 0xB0;

// Keeps only the low eight bits: 300 becomes 0x2C.
std::uint8_t Byte(int value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace

CUSBDriver::CUSBDriver(HidBackend& backend, Sleeper& sleeper) : backend_(backend), sleeper_(sleeper) {}

// The destructor takes linkMutex_, so closing cannot overlap a transfer running on another thread.
CUSBDriver::~CUSBDriver() {
  std::lock_guard lock(linkMutex_);
  CloseHandlesLocked();
}

void CUSBDriver::SetDeviceModel(const std::string& deviceModel) {
  std::lock_guard lock(linkMutex_);
  deviceModel_ = deviceModel;
}

// Sets a flag only and always reports success; Shutdown clears it the same way.
int CUSBDriver::CreateLinkWindow() {
  // No helper module to look for: the link works whenever it has a backend to talk to.
  std::lock_guard lock(linkMutex_);
  linkWindow_ = true;
  return 1;
}

int CUSBDriver::Shutdown() {
  std::lock_guard lock(linkMutex_);
  linkWindow_ = false;
  return 1;
}

// Looks for a feature value capability with the vendor usage page and usage. It prefers one whose
// report fits the buffers and falls back to a too-long one only when none fits.
HidChannelMatch CUSBDriver::FindVendorChannel(const std::vector<std::uint8_t>& reportDescriptor) {
  HidChannelMatch match;
  HidReportDescriptor descriptor;
  // An unparsable descriptor returns before parsed is set.
  if (!descriptor.Parse(reportDescriptor)) return match;
  match.parsed = true;
  for (const auto& collection : descriptor.collections()) {
    const auto& caps = collection.featureValueCaps;
    // Only the first kMaxValueCaps feature capabilities of a collection are examined.
    const std::size_t count = std::min(caps.size(), kMaxValueCaps);
    for (std::size_t i = 0; i < count; ++i) {
      if (caps[i].usagePage != kChannelUsagePage || caps[i].usage != kChannelUsage) continue;
      // The first matching capability of a collection decides for that collection.
      const bool tooLong = caps[i].reportCount + 1u > kBufferSize;
      // A fitting match replaces an earlier too-long one. Otherwise the first match found is kept.
      if (!match.found || (match.tooLong && !tooLong)) {
        match.found = true;
        match.tooLong = tooLong;
        match.reportId = caps[i].reportId;
        match.reportCount = caps[i].reportCount;
      }
      break;
    }
    // The search stops at the first collection that fits.
    if (match.found && !match.tooLong) break;
  }
  return match;
}

// Callers hold linkMutex_. openPath_ is cleared as well, so OpenPath reads empty after a close.
void CUSBDriver::CloseHandlesLocked() {
  if (readHandle_ != HidBackend::kInvalidHandle) backend_.Close(readHandle_);
  if (writeHandle_ != HidBackend::kInvalidHandle) backend_.Close(writeHandle_);
  readHandle_ = writeHandle_ = HidBackend::kInvalidHandle;
  openPath_.clear();
}

// Any earlier link is closed first, so a failed call leaves the driver closed with lastFailure_
// set.
int CUSBDriver::OpenDevice() {
  std::lock_guard lock(linkMutex_);
  CloseHandlesLocked();
  replyBuffer_.fill(0);

  bool present = false;  // an interface with the mouse's ids
  LinkFailure openFailure = LinkFailure::kNone;
  std::string openError;
  // A refusal for want of access decides the reason over any other: that is what the udev rule mends.
  auto keepOpenFailure = [&](const std::string& path) {
    const int error = backend_.lastErrorNumber();
    const LinkFailure kind =
        (error == EACCES || error == EPERM) ? LinkFailure::kAccessDenied : LinkFailure::kOpenFailed;
    // An access refusal is never replaced, and a second failure of the same kind keeps the first
    // message. So an open failure is kept unless an access refusal comes after it.
    if (openFailure == LinkFailure::kAccessDenied || openFailure == kind) return;
    openFailure = kind;
    openError = backend_.lastError();
    // A backend with no error text still yields a reason that names the path.
    if (openError.empty()) openError = "cannot open " + path;
  };

  for (const HidInterfaceInfo& info : backend_.Enumerate()) {
    // present records that the mouse was seen, even when none of its interfaces can be used.
    if (info.vendorId != kVendorId || info.productId != kProductId) continue;
    present = true;
    const HidChannelMatch match = FindVendorChannel(info.reportDescriptor);
    // A report longer than the buffers cannot be served; such an interface is passed over.
    if (!match.found || match.tooLong) continue;

    // The read handle is opened first and released if the write handle fails; then the next
    // interface is tried.
    const int readHandle = backend_.Open(info.path, HidAccess::kRead);
    if (readHandle == HidBackend::kInvalidHandle) {
      keepOpenFailure(info.path);
      continue;
    }
    const int writeHandle = backend_.Open(info.path, HidAccess::kWrite);
    if (writeHandle == HidBackend::kInvalidHandle) {
      keepOpenFailure(info.path);
      backend_.Close(readHandle);
      continue;
    }
    // The first interface with both handles wins. Its report id and count shape every later
    // transfer, and older failure details are cleared.
    readHandle_ = readHandle;
    writeHandle_ = writeHandle;
    openPath_ = info.path;
    reportId_ = match.reportId;
    reportCount_ = match.reportCount;
    lastFailure_ = LinkFailure::kNone;
    lastError_.clear();
    lastErrorNumber_ = 0;
    return 1;
  }

  // An open failure outranks "not found". The not-found text tells apart a mouse without the
  // channel and no mouse at all.
  if (openFailure != LinkFailure::kNone) {
    lastFailure_ = openFailure;
    lastError_ = openError;
  } else {
    lastFailure_ = LinkFailure::kNotFound;
    lastError_ = present ? kNoChannelText : "no HID interface with USB id " + UsbIdText(kMouseUsbId);
  }
  return 0;
}

void CUSBDriver::CloseDevice() {
  std::lock_guard lock(linkMutex_);
  CloseHandlesLocked();
}

// The link counts as open only while both handles are valid.
bool CUSBDriver::IsOpen() const {
  std::lock_guard lock(linkMutex_);
  return readHandle_ != HidBackend::kInvalidHandle && writeHandle_ != HidBackend::kInvalidHandle;
}

std::string CUSBDriver::OpenPath() const {
  std::lock_guard lock(linkMutex_);
  return openPath_;
}

std::uint8_t CUSBDriver::reportId() const {
  std::lock_guard lock(linkMutex_);
  return reportId_;
}

int CUSBDriver::reportCount() const {
  std::lock_guard lock(linkMutex_);
  return reportCount_;
}

LinkFailure CUSBDriver::lastFailure() const {
  std::lock_guard lock(linkMutex_);
  return lastFailure_;
}

std::string CUSBDriver::lastError() const {
  std::lock_guard lock(linkMutex_);
  return lastError_;
}

// Returns 0, so callers can return its result directly. With either handle invalid the reason is
// kLinkClosedText with number 0; otherwise it is the backend's, with `what` used when that text is
// empty.
int CUSBDriver::TransferFailedLocked(const char* what) {
  lastFailure_ = LinkFailure::kTransferFailed;
  if (writeHandle_ == HidBackend::kInvalidHandle || readHandle_ == HidBackend::kInvalidHandle) {
    lastError_ = kLinkClosedText;
    lastErrorNumber_ = 0;
  } else {
    lastError_ = backend_.lastError();
    lastErrorNumber_ = backend_.lastErrorNumber();
    if (lastError_.empty()) lastError_ = what;
  }
  return 0;
}

// Reads the last recorded reason under the lock. Callers use it right after a send has failed.
Status CUSBDriver::TransferFailure() const {
  std::lock_guard lock(linkMutex_);
  return Failure{lastError_, lastErrorNumber_};
}

// The command bytes go after the report id, cut to kBufferSize - 1 and padded with zeros. The
// report sent is always reportCount_ + 1 bytes long, whatever `count` is, and a null command sends
// the id followed by zeros.
int CUSBDriver::SendFeatureLocked(const std::uint8_t* command, std::size_t count) {
  commandBuffer_.fill(0);
  if (command) std::memcpy(commandBuffer_.data() + 1, command, std::min(count, kBufferSize - 1));
  commandBuffer_[0] = reportId_;
  // On a closed link the handle is invalid and the backend refuses the transfer.
  if (backend_.SetFeature(writeHandle_, commandBuffer_.data(), static_cast<std::size_t>(reportCount_) + 1)) return 1;
  return TransferFailedLocked("the mouse refused a feature report");
}

int CUSBDriver::SendFeature(const std::uint8_t* command, std::size_t count) {
  std::lock_guard lock(linkMutex_);
  return SendFeatureLocked(command, count);
}

// The reply buffer is zeroed and given the id before the read, so bytes the backend leaves alone
// read as zero. Reply then returns a copy.
int CUSBDriver::ReadFeature() {
  std::lock_guard lock(linkMutex_);
  replyBuffer_.fill(0);
  replyBuffer_[0] = reportId_;
  if (backend_.GetFeature(readHandle_, replyBuffer_.data(), static_cast<std::size_t>(reportCount_) + 1)) return 1;
  return TransferFailedLocked("the mouse gave no feature report");
}

std::array<std::uint8_t, CUSBDriver::kBufferSize> CUSBDriver::Reply() const {
  std::lock_guard lock(linkMutex_);
  return replyBuffer_;
}

// `data` must hold kOutputDataSize bytes, and the report is always kOutputReportSize long.
int CUSBDriver::WriteOutputLocked(const std::uint8_t* data) {
  std::array<std::uint8_t, kOutputReportSize> report{};
  report[0] = reportId_;
  std::memcpy(report.data() + 1, data, kOutputDataSize);
  if (backend_.WriteOutput(writeHandle_, report.data(), report.size())) return 1;
  return TransferFailedLocked("the mouse refused an output report");
}

int CUSBDriver::WriteOutputReport(const std::uint8_t* data) {
  if (!data) return 0;
  std::lock_guard lock(linkMutex_);
  return WriteOutputLocked(data);
}

// The length must be a multiple of kOutputDataSize. Zero succeeds without sending, each chunk is
// wrapped in two pauses, and the stream stops at the first chunk that fails.
int CUSBDriver::SendOutputStream(const std::uint8_t* data, unsigned length) {
  if (!data || length % kOutputDataSize != 0) return 0;
  if (length == 0) return 1;
  std::lock_guard command(commandMutex_);
  for (unsigned offset = 0; offset < length; offset += kOutputDataSize) {
    sleeper_.Sleep(kChunkPauseMs);
    const int ok = WriteOutputReport(data + offset);
    sleeper_.Sleep(kChunkPauseMs);
    if (!ok) return 0;
  }
  return 1;
}

// reply[1] must echo the query, and the version is reply[2] * 10 + reply[3], so bytes 1 and 5 give
// 15. *version is left untouched on any failure.
int CUSBDriver::GetFirmwareVersion(int* version) {
  if (!version) return 0;
  std::lock_guard command(commandMutex_);
  const std::uint8_t query[] = {kCmdVersion};
  if (!SendFeature(query, sizeof query)) return 0;
  sleeper_.Sleep(kVersionReplyPauseMs);
  if (!ReadFeature()) return 0;
  const auto reply = Reply();
  if (reply[1] != kCmdVersion) return 0;
  *version = reply[2] * 10 + reply[3];
  return 1;
}

// An unknown rate code is replaced by kFallbackReportRateCode rather than rejected.
Status CUSBDriver::SetReportRate(int code) {
  if (std::find(kReportRateCodes.begin(), kReportRateCodes.end(), code) == kReportRateCodes.end()) {
    code = kFallbackReportRateCode;
  }
  std::lock_guard command(commandMutex_);
  const std::uint8_t bytes[] = {kCmdReportRate, Byte(code)};
  return SendFeature(bytes, sizeof bytes) ? Status() : TransferFailure();
}

Status CUSBDriver::SetBodyLight(int on, int ledMode) {
  std::string model;
  {
    std::lock_guard lock(linkMutex_);
    model = deviceModel_;
  }
  // The light turns on only for on == 1, a lighting mode other than off, and a model other than
  // "K42".
  const std::uint8_t state = (on == 1 && ledMode != kLedOff && model != "K42") ? kBodyLightOn : kBodyLightOff;
  std::lock_guard command(commandMutex_);
  const std::uint8_t bytes[] = {kCmdBodyLight, state};
  return SendFeature(bytes, sizeof bytes) ? Status() : TransferFailure();
}

Status CUSBDriver::SelectDpiLevel(int level) {
  std::lock_guard command(commandMutex_);
  const std::uint8_t bytes[] = {kCmdDpiLevel, 0x01, Byte(level)};
  return SendFeature(bytes, sizeof bytes) ? Status() : TransferFailure();
}

// The low byte is red, as in a COLORREF, but the bytes go out as green, red, blue. 0x00FF8000 is
// sent as 80 00 FF.
Status CUSBDriver::SetLedColor(std::uint32_t color) {
  const std::uint8_t g = static_cast<std::uint8_t>((color >> 8) & 0xFF);
  const std::uint8_t r = static_cast<std::uint8_t>(color & 0xFF);
  const std::uint8_t b = static_cast<std::uint8_t>((color >> 16) & 0xFF);
  std::lock_guard command(commandMutex_);
  const std::uint8_t bytes[] = {kCmdLedColor, 0x01, g, r, b};
  return SendFeature(bytes, sizeof bytes) ? Status() : TransferFailure();
}

Status CUSBDriver::SetLedEffect(int mode, int param1, int param2) {
  std::lock_guard command(commandMutex_);
  const std::uint8_t bytes[] = {kCmdLedEffect, 0x01, Byte(mode), Byte(param1), Byte(param2)};
  return SendFeature(bytes, sizeof bytes) ? Status() : TransferFailure();
}

// A wrong length or a null table fails with EINVAL before anything is sent.
Status CUSBDriver::SetDpiTable(const std::uint8_t* table, int length) {
  if (!table || length != static_cast<int>(kDpiTableSize)) {
    return Failure{"a DPI table has " + std::to_string(kDpiTableSize) + " bytes", EINVAL};
  }
  std::lock_guard command(commandMutex_);
  const std::uint8_t bytes[] = {kCmdDpiTable, 0x01, 0x07, 0x10};
  if (!SendFeature(bytes, sizeof bytes)) return TransferFailure();
  sleeper_.Sleep(kFeatureToOutputPauseMs);
  int ok;
  {
    // The table goes as one output report built in commandBuffer_, with the report id,
    // kDpiTableSize table bytes and zeros after them. It is not split into chunks like the other
    // streams.
    std::lock_guard lock(linkMutex_);
    commandBuffer_.fill(0);
    std::memcpy(commandBuffer_.data() + 1, table, kDpiTableSize);
    commandBuffer_[0] = reportId_;
    ok = backend_.WriteOutput(writeHandle_, commandBuffer_.data(), kOutputReportSize)
             ? 1
             : TransferFailedLocked("the mouse refused an output report");
  }
  sleeper_.Sleep(kFeatureToOutputPauseMs);
  return ok ? Status() : TransferFailure();
}

// The map must be exactly kButtonMapSize bytes. The header is followed by a 100 ms pause and then
// the map, streamed in chunks.
Status CUSBDriver::SetButtonMap(const std::uint8_t* map, int length) {
  if (!map || length != static_cast<int>(kButtonMapSize)) {
    return Failure{"a button map has " + std::to_string(kButtonMapSize) + " bytes", EINVAL};
  }
  std::lock_guard command(commandMutex_);
  const std::uint8_t bytes[] = {kCmdButtonMap, 0x01, 0x00, 0x40};
  if (!SendFeature(bytes, sizeof bytes)) return TransferFailure();
  sleeper_.Sleep(kLongCommandPauseMs);
  return SendOutputStream(map, kButtonMapSize) ? Status() : TransferFailure();
}

// An out-of-range slot or a null stream sends nothing. encodedSize is returned in every case,
// whether or not the transfers went through.
int CUSBDriver::DownloadMacro(unsigned slot, const MacroStream* stream, int encodedSize) {
  if (slot >= kMacroSlots || !stream) return encodedSize;
  std::lock_guard command(commandMutex_);
  {
    std::lock_guard lock(linkMutex_);
    replyBuffer_.fill(0);
  }
  const std::uint8_t bytes[] = {kCmdMacro, 0x01, static_cast<std::uint8_t>(slot), 0x00, 0x02};
  if (SendFeature(bytes, sizeof bytes)) {
    sleeper_.Sleep(kLongCommandPauseMs);
    // The firmware gives no answer to a download; its result is not examined.
    SendOutputStream(stream->data(), static_cast<unsigned>(stream->size()));
  }
  return encodedSize;
}

// A null record gives 0. Otherwise the encoder's size is returned, and ApplySequence puts its low
// byte into the button's code.
int CUSBDriver::DownloadMacro(unsigned slot, const MacroRecord* record) {
  if (!record) return 0;
  MacroStream stream;
  const int size = EncodeMacroStream(*record, stream);
  return DownloadMacro(slot, &stream, size);
}

}  // namespace orbeko
