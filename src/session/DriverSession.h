#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "config/Statistics.h"
#include "device/ApplySequence.h"
#include "device/CUSBDriver.h"
#include "device/HidBackendFactory.h"
#include "platform/FdWatcher.h"
#include "platform/FileUtil.h"
#include "platform/ManualResetEvent.h"
#include "platform/PointerSettings.h"
#include "platform/Result.h"
#include "platform/Sleeper.h"
#include "platform/UserNotifier.h"
#include "session/ApplyWorker.h"
#include "session/SessionEvents.h"
#include "session/UsageCounters.h"

namespace orbeko {

class DeviceMonitor;
class EmulatedPresenceControl;

// What a session is made for: the data folder, the installation's device model, the global options.
struct SessionOptions {
  std::string dataFolder;
  std::string deviceModel;
  bool emulate = false;   // the emulated mouse in place of hidraw; the desktop's pointer is left alone
  bool traceHid = false;  // every HID transfer on standard error
};

// The mouse and the user's files as one program holds them, without a user interface: the device link
// with its retrying open, the profile state, the macro library, the apply sequence and its worker, the
// arrival and removal of the mouse. Commands come in as calls; what happens on its own (progress, an
// apply's end, arrival, removal) goes out through SessionEvents. The window and orbeko-ctl both stand on
// it, so neither wires these parts itself.
class DriverSession {
 public:
  // Bounds and pauses of opening the mouse.
  struct OpenRetries {
    int attempts;
    int pauseMs;
    bool pauseAfterLastFailure;
  };
  // At start-up: a pause after every failed try. After an arrival: a pause before every try but the first.
  static constexpr OpenRetries kStartRetries{10, 500, true};
  static constexpr OpenRetries kArrivalRetries{4, 2500, false};

  DriverSession(SessionOptions options, UserNotifier& notifier, Sleeper& sleeper = DefaultSleeper());
  ~DriverSession();
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  // The parts, for the pages and for tests.
  CUSBDriver& device() { return device_; }
  const CUSBDriver& device() const { return device_; }
  HidBackend& backend() { return *link_.backend; }
  EmulatedMouse* emulatedMouse() const { return link_.emulatedMouse.get(); }
  ProfileState& profiles() { return profiles_; }
  const ProfileState& profiles() const { return profiles_; }
  MacroLibrary& macros() { return macros_; }
  // The running program's usage counters (loaded by the program that counts; the command line leaves
  // them unloaded and works on the file).
  UsageCounters& counters() { return counters_; }
  const SessionOptions& options() const { return options_; }

  // The desktop's pointer settings, chosen on first use (the emulated mouse gets a recording stand-in);
  // `why` receives the choice and its reason once, when it is made.
  PointerSettings& pointer(std::string* why = nullptr);
  // Every pointer call made on the stand-in, for the emulated mouse's report; null on a real desktop.
  const RecordingPointerSettings* pointerRehearsal() const;

  // The model the installation chose: the link's commands depend on it.
  void SetDeviceModel(const std::string& deviceModel);
  // Whether the link can work at all (a backend is there).
  bool LinkAvailable();

  // Opens the mouse, trying as `retries` says; `cancelled` is asked between two tries; the pauses go
  // through `pause` (the session's sleeper when null: a window passes one that keeps it responsive). The
  // failure carries the link's reason.
  Status Open(const OpenRetries& retries, const std::function<bool()>& cancelled = nullptr, Sleeper* pause = nullptr);
  bool IsOpen() const { return opened_; }
  // Why the last open failed; LinkFailure::kAccessDenied when only the node's permissions stood in the way.
  LinkFailure lastOpenFailure() const { return device_.lastFailure(); }
  std::string lastOpenError() const { return device_.lastError(); }
  // The mouse's HID interfaces as `orbeko-ctl list` shows them: the vendor channel each offers and what
  // stands in the way of the ones ahead of the opened one. Empty when no interface has the mouse's USB id.
  struct InterfaceRow {
    std::string path;
    std::string reportId;      // "-" without a vendor channel
    std::string reportLength;  // "-" likewise
    std::string note;
  };
  std::vector<InterfaceRow> Interfaces();
  // The firmware version as the mouse reports it (tens * 10 + units); 0 when it did not answer.
  int FirmwareVersion();

  // Whether the profile about to be applied can be: the macros it uses must be readable.
  Status CheckApply() const;
  // One apply now, on this thread (orbeko-ctl); `progress` gets 0 .. 100.
  ApplySequence::Outcome ApplyNow(const std::function<void(int)>& progress);

  // The apply thread of a running program, woken by `applyEvent`; it reports to `events`.
  void StartApplyWorker(ManualResetEvent& applyEvent, SessionEvents& events, InterceptList* intercepts);
  // Whether an apply can be asked for now: the worker runs, and no apply runs or waits for its answer to
  // be handled.
  bool CanApply() const { return worker_ && ApplyIdle(); }
  // No apply runs or waits for its answer to be handled.
  bool ApplyIdle() const;
  // The receiver handled an apply's end (or its failure by removal): the next request may come.
  void ApplyHandled();
  ApplySequence::Outcome lastApplyOutcome() const;

  // Reports arrival and removal through `watcher`: a node of the mouse that arrives while it is closed
  // opens it (kArrivalRetries, on a thread of its own, then events.ArrivalOpened); the open mouse's
  // removal closes the link and calls events.MouseRemoved. 1, or 0 when the monitor could not start.
  int Watch(FdWatcher& watcher, SessionEvents& events);
  // Arrivals from now on are not acted on (the program is ending after a removal).
  void IgnoreArrivals() { ignoreArrivals_ = true; }
  // On the receiver's thread after ArrivalOpened: joins the opener and takes the result.
  bool FinishArrival(bool opened);

  // Profiles (slot 0..4) and files, as the commands use them. A file is a path or a descriptor another
  // process handed over (see FileRef).
  Status SwitchProfile(int slot);
  // "<name> was imported/exported ..." on success; the documented text and the reason on failure.
  Result<std::string> ImportProfile(const FileRef& file);
  Result<std::string> ExportProfile(const FileRef& file);
  // One macro record into the library (saved) or out of it. An import names the group it went into;
  // one already present is no failure, its message says so. A file at fault fails with an error number
  // (EBADMSG: readable, but no macro record); a full library or a failed save without one. An id not in
  // the library fails with EINVAL.
  struct MacroImported {
    std::string message;
    int group = 0;
  };
  Result<MacroImported> ImportMacro(const FileRef& file);
  Result<std::string> ExportMacro(std::int32_t id, const FileRef& file);
  // The statistics file's counters (all zero while there is no file yet) and setting them to zero.
  Result<StatisticsRecord> ReadStatistics() const;
  Status ResetStatistics();

  // Stops watching, the opener, the worker and the link: nothing is reported after it returns.
  void Shutdown();

 private:
  // The tries of Open, without taking the result: the arrival opener runs them on its own thread.
  bool TryOpen(const OpenRetries& retries, const std::function<bool()>& cancelled, Sleeper& pause);
  void OnNodeArrived();
  void OnNodeRemoved();

  SessionOptions options_;
  UserNotifier& notifier_;
  Sleeper& sleeper_;
  HidBackendSet link_;
  CUSBDriver device_;
  ProfileState profiles_;
  MacroLibrary macros_;
  UsageCounters counters_;
  std::unique_ptr<PointerSettings> pointer_;
  std::unique_ptr<ApplySequence> sequence_;
  std::unique_ptr<ApplyWorker> worker_;
  std::unique_ptr<DeviceMonitor> monitor_;
  std::unique_ptr<EmulatedPresenceControl> presence_;
  SessionEvents* events_ = nullptr;
  std::thread arrivalOpener_;
  bool opened_ = false;
  bool opening_ = false;  // Open runs (on the thread that watches)
  bool ignoreArrivals_ = false;
  std::atomic<bool> closing_{false};  // read by the arrival opener
};

}  // namespace orbeko
