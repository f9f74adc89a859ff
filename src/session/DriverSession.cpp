/*
 * Owns one session's link to the mouse: the HID backend, the device on it, and the profile, macro
 * and statistics stores in the data folder. The mouse opens with bounded retries, either directly
 * through Open or, when the device monitor reports a node arriving, on a helper thread whose
 * result the receiver takes through FinishArrival. An apply runs either inline (ApplyNow) or on
 * the ApplyWorker, and both share one ApplySequence that is made on first use together with the
 * pointer settings. Shutdown runs once and stops the monitor, the device and both threads.
 */
#include "session/DriverSession.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/FileMessages.h"
#include "config/MacroRecord.h"
#include "config/UsbIds.h"
#include "device/EmulatedDeviceMonitor.h"
#include "device/EmulatedPresenceControl.h"
#include "platform/FileUtil.h"
#include "platform/PointerSettingsFactory.h"
#include "platform/ThreadName.h"
#include "platform/UdevDeviceMonitor.h"

namespace orbeko {

DriverSession::DriverSession(SessionOptions options, UserNotifier& notifier, Sleeper& sleeper)
    : options_(std::move(options)),
      notifier_(notifier),
      sleeper_(sleeper),
      link_(CreateHidBackend({.emulate = options_.emulate, .traceHid = options_.traceHid})),
      device_(*link_.backend, sleeper_),
      profiles_(options_.dataFolder, notifier_),
      macros_(options_.dataFolder, notifier_),
      counters_(options_.dataFolder, notifier_) {
  device_.SetDeviceModel(options_.deviceModel);
}

DriverSession::~DriverSession() {
  Shutdown();
}

PointerSettings& DriverSession::pointer(std::string* why) {
  // Built on first use and kept. pointerRehearsal relies on this: with emulate set, pointer_ is
  // either null or a RecordingPointerSettings, which makes its cast hold.
  if (!pointer_) {
    // The emulated mouse is a rehearsal: the desktop's pointer is left alone.
    if (options_.emulate) {
      pointer_ = std::make_unique<RecordingPointerSettings>();
    } else {
      std::string choice;
      pointer_ = CreateDesktopPointerSettings(kMouseUsbId, &choice);
      // `why` is filled only on the call that creates the settings; later calls leave it
      // untouched.
      if (why) *why = choice;
    }
  }
  return *pointer_;
}

const RecordingPointerSettings* DriverSession::pointerRehearsal() const {
  return options_.emulate ? static_cast<const RecordingPointerSettings*>(pointer_.get()) : nullptr;
}

void DriverSession::SetDeviceModel(const std::string& deviceModel) {
  options_.deviceModel = deviceModel;
  device_.SetDeviceModel(deviceModel);
}

bool DriverSession::LinkAvailable() {
  return device_.CreateLinkWindow() == 1;
}

bool DriverSession::TryOpen(const OpenRetries& retries, const std::function<bool()>& cancelled, Sleeper& pause) {
  // `cancelled` is checked before each try. Without pauseAfterLastFailure the pauses fall between
  // tries: 3 failing attempts give 2 pauses. With it, every failure is followed by a pause, 3 in
  // that case.
  for (int attempt = 0; attempt < retries.attempts && !(cancelled && cancelled()); ++attempt) {
    if (attempt > 0 && !retries.pauseAfterLastFailure) pause.Sleep(retries.pauseMs);
    if (device_.OpenDevice() == 1) return true;
    if (retries.pauseAfterLastFailure) pause.Sleep(retries.pauseMs);
  }
  return false;
}

Status DriverSession::Open(const OpenRetries& retries, const std::function<bool()>& cancelled, Sleeper* pause) {
  // A pause that runs the caller's event loop may see the mouse arrive: its tries are this open's.
  opening_ = true;
  opened_ = TryOpen(retries, cancelled, pause ? *pause : sleeper_);
  opening_ = false;
  if (opened_) return {};
  return Failure{device_.lastError()};
}

namespace {

// Why `path` cannot be opened both ways, as the backend says it; "" when it opens now.
std::string OpenFailure(HidBackend& backend, const std::string& path) {
  // Read is tried, then write, and each open that succeeds is closed at once. An empty backend
  // reason is replaced by a fixed text, so the result is empty only when both opens succeed.
  for (const HidAccess access : {HidAccess::kRead, HidAccess::kWrite}) {
    const int handle = backend.Open(path, access);
    if (handle == HidBackend::kInvalidHandle) {
      const std::string reason = backend.lastError();
      return reason.empty() ? "cannot be opened for reading and writing" : reason;
    }
    backend.Close(handle);
  }
  return {};
}

}  // namespace

std::vector<DriverSession::InterfaceRow> DriverSession::Interfaces() {
  std::vector<InterfaceRow> rows;
  const std::string openPath = opened_ ? device_.OpenPath() : std::string();
  bool beforeOpened = true;  // interfaces ahead of the opened one were tried and failed
  // Only interfaces with the mouse's vendor and product ids are listed, in enumeration order. The
  // order matters because only rows ahead of the opened one are probed.
  for (const auto& info : backend().Enumerate()) {
    if (info.vendorId != CUSBDriver::kVendorId || info.productId != CUSBDriver::kProductId) continue;
    const HidChannelMatch match = CUSBDriver::FindVendorChannel(info.reportDescriptor);
    InterfaceRow row{info.path, "-", "-", {}};
    if (info.reportDescriptor.empty()) {
      row.note = "report descriptor not readable";
    } else if (!match.parsed) {
      row.note = "invalid report descriptor";
    } else if (!match.found) {
      row.note = "no vendor channel";
    } else {
      row.reportId = std::to_string(match.reportId);
      // The length counts the report id byte, so a report count of 64 gives 65.
      row.reportLength = std::to_string(match.reportCount + 1);
      if (match.tooLong) {
        row.note = "report too long";
      } else if (opened_ && info.path == openPath) {
        row.note = "opened";
        beforeOpened = false;
      } else if (beforeOpened) {
        row.note = OpenFailure(backend(), info.path);
        // It opens now: it was gone or busy a moment ago.
        if (row.note.empty()) row.note = "cannot be opened for reading and writing";
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int DriverSession::FirmwareVersion() {
  int version = 0;
  return device_.GetFirmwareVersion(&version) == 1 ? version : 0;
}

Status DriverSession::CheckApply() const {
  // Without the library the profile's macros would reach the mouse empty.
  const auto& table = profiles_.buttonMacroTable();
  // A table of all-zero ids needs no macros, so a missing library fails the check only when some
  // button names a macro.
  if (!macros_.IsLoaded() && std::any_of(table.begin(), table.end(), [](std::int32_t id) { return id != 0; })) {
    return Failure{MacrosUnreadableText(macros_.Path())};
  }
  return {};
}

ApplySequence::Outcome DriverSession::ApplyNow(const std::function<void(int)>& progress) {
  // Made once and shared with the worker. Creating it calls pointer(), which picks the desktop's
  // settings on first use.
  if (!sequence_) sequence_ = std::make_unique<ApplySequence>(device_, macros_, pointer(), sleeper_);
  return sequence_->Run(profiles_.current(), profiles_.buttonMacroTable(), progress, nullptr);
}

void DriverSession::StartApplyWorker(ManualResetEvent& applyEvent, SessionEvents& events, InterceptList* intercepts) {
  // A second call keeps the first worker together with its event, events and intercepts.
  if (worker_) return;
  if (!sequence_) sequence_ = std::make_unique<ApplySequence>(device_, macros_, pointer(), sleeper_);
  // The worker holds references to the current profile and macro table, not copies, so they must
  // outlive it. Shutdown, called from the destructor, stops the worker first.
  worker_ = std::make_unique<ApplyWorker>(*sequence_, profiles_.current(), profiles_.buttonMacroTable(), applyEvent,
                                          events, intercepts, sleeper_);
  worker_->Start();
}

bool DriverSession::ApplyIdle() const {
  // With no worker the session counts as idle, so inline applies never report busy.
  return !worker_ || worker_->idle.load() == 1;
}

void DriverSession::ApplyHandled() {
  // The worker only clears idle. The receiver sets it back here once it has handled a finished
  // apply.
  if (worker_) worker_->idle = 1;
}

ApplySequence::Outcome DriverSession::lastApplyOutcome() const {
  return worker_ ? worker_->lastOutcome() : ApplySequence::Outcome{};
}

int DriverSession::Watch(FdWatcher& watcher, SessionEvents& events) {
  events_ = &events;
  // With the emulated backend, its mouse drives both node events and presence; otherwise udev
  // reports the nodes that match the mouse's USB id.
  if (link_.emulatedMouse) {
    monitor_ = std::make_unique<EmulatedDeviceMonitor>(*link_.emulatedMouse);
    presence_ = std::make_unique<EmulatedPresenceControl>(watcher, *link_.emulatedMouse);
  } else {
    monitor_ = std::make_unique<UdevDeviceMonitor>(kMouseUsbId);
  }
  // Each of the mouse's interfaces comes and goes on its own: the handlers act once per plug.
  return monitor_->Start(watcher, [this](bool arrived, const std::string&) {
    if (arrived) {
      OnNodeArrived();
    } else {
      OnNodeRemoved();
    }
  });
}

void DriverSession::OnNodeArrived() {
  // Arrivals are dropped while closing, while ignored, while open, while Open is trying, or while
  // an earlier opener is still unjoined, so at most one opener runs at a time.
  if (closing_ || ignoreArrivals_ || opened_ || opening_ || arrivalOpener_.joinable()) return;
  // Opening may take several tries: off the caller's thread, with a bound.
  arrivalOpener_ = std::thread([this] {
    NameThisThread("orbeko-arrival");
    // The result is taken on the receiver's thread (FinishArrival), where opened_ lives.
    const bool opened = TryOpen(
        kArrivalRetries, [this] { return closing_.load(); }, sleeper_);
    // The thread stays joinable after it posts its result. Until FinishArrival joins it, further
    // arrivals are ignored.
    if (events_) events_->ArrivalOpened(opened);
  });
}

bool DriverSession::FinishArrival(bool opened) {
  // Joining here lets the next arrival start a new opener. During shutdown the result is dropped
  // and opened_ keeps its value.
  if (arrivalOpener_.joinable()) arrivalOpener_.join();
  if (closing_) return false;
  opened_ = opened;
  return opened;
}

void DriverSession::OnNodeRemoved() {
  // Only the first removal of a plug acts: opened_ is cleared before the device is closed, so
  // removals of the other interfaces return here. The flag passed on says whether an apply was
  // running.
  if (closing_ || !opened_) return;
  opened_ = false;
  device_.CloseDevice();
  if (events_) events_->MouseRemoved(!ApplyIdle());
}

Status DriverSession::SwitchProfile(int slot) {
  if (profiles_.SwitchProfile(slot) == 1) return {};
  // Slots count from zero here and from one in the text, so slot 0 is reported as profile 1.
  return Failure{"profile " + std::to_string(slot + 1) + " could not be loaded"};
}

Result<std::string> DriverSession::ImportProfile(const FileRef& file) {
  std::string result;
  Failure fault;
  // The store's message is combined with the reason through WithReason, and the store's error code
  // passes through unchanged.
  if (!profiles_.ImportProfile(file, result, &fault)) return Failure{WithReason(result, fault.reason), fault.error};
  return result;
}

Result<std::string> DriverSession::ExportProfile(const FileRef& file) {
  std::string result;
  if (!profiles_.ExportProfile(file, result)) return Failure{WithReason(result, {})};
  return result;
}

Result<DriverSession::MacroImported> DriverSession::ImportMacro(const FileRef& file) {
  MacroImported done;
  Failure fault;
  switch (macros_.ImportMacroRecord(file, done.message, &done.group, &fault)) {
    case MacroLibrary::ImportResult::kImported:
      // On success done.group is the group the store chose; a macro that is already present
      // reports group 0.
      done.message = file.name + " imported into \"" + MacroGroupButtonText(done.group) + "\".";
      return done;
    case MacroLibrary::ImportResult::kAlreadyPresent:
      done.message = file.name + " is already in the macro library.";
      done.group = 0;
      return done;
    case MacroLibrary::ImportResult::kNoFreeSlot:
      return Failure{"the macro library is full (" + std::to_string(MacroLibrary::kSlotCount) + " macros)"};
    case MacroLibrary::ImportResult::kUnreadable:
      // A readable file that holds no macro record is a bad message, not the system's error.
      return Failure{WithReason(done.message, fault.reason), fault.error != 0 ? fault.error : EBADMSG};
    case MacroLibrary::ImportResult::kNotSaved:
      break;
  }
  return Failure{file.name + " was not imported."};
}

Result<std::string> DriverSession::ExportMacro(std::int32_t id, const FileRef& file) {
  if (!macros_.FindMacroRecord(id)) {
    char text[40];
    // The id prints as eight hex digits: 42 gives 0x0000002A, and a negative id shows its
    // two's-complement bits.
    std::snprintf(text, sizeof text, "no macro with id 0x%08X", static_cast<std::uint32_t>(id));
    return Failure{text, EINVAL};
  }
  std::string result;
  if (!macros_.ExportMacroRecord(id, file, result)) return Failure{result};
  return result;
}

Result<StatisticsRecord> DriverSession::ReadStatistics() const {
  // A program that counts holds newer numbers than its last save.
  if (counters_.loaded()) return counters_.record();
  const std::string path = JoinPath(options_.dataFolder, kStatisticsFileName);
  StatisticsRecord record{};
  // No file yet is no usage yet: all zeros.
  int error = 0;
  // `error` carries the errno that LoadStatistics reports, and it is used for both the text and
  // the code.
  if (LoadStatistics(path, record, &error) == StatisticsFileState::kUnreadable) {
    return Failure{"cannot read " + path + ": " + std::strerror(error), error};
  }
  return record;
}

Status DriverSession::ResetStatistics() {
  // A program that counts resets its live counters, or its next save would bring the old numbers back.
  if (counters_.loaded()) {
    if (!counters_.Reset()) return Failure{"cannot write " + counters_.path()};
    return {};
  }
  const std::string path = JoinPath(options_.dataFolder, kStatisticsFileName);
  // A nonzero return is the errno of the failed write. Writing a zeroed record is what resets the
  // file.
  if (const int error = SaveStatisticsFile(path, StatisticsRecord{})) {
    return Failure{"cannot write " + path + ": " + std::strerror(error), error};
  }
  return {};
}

void DriverSession::Shutdown() {
  // The exchange lets only the first call run, whether from a caller or from the destructor. From
  // here on, closing_ also turns the node handlers and FinishArrival into no-ops.
  if (closing_.exchange(true)) return;
  if (monitor_) monitor_->Stop();
  presence_.reset();
  device_.Shutdown();
  if (worker_) worker_->Stop();
  // The opener's TryOpen checks closing_ between tries, so this join waits for at most the try
  // under way and its pause.
  if (arrivalOpener_.joinable()) arrivalOpener_.join();
}

}  // namespace orbeko
