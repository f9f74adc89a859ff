#pragma once

#include <memory>
#include <string>

#include "controls/MenuExLibrary.h"
#include "platform/AppPaths.h"
#include "platform/ManualResetEvent.h"
#include "platform/UserNotifier.h"
#include "session/InputHooks.h"

namespace orbeko {

class FirmwareModeLooks;
class QtFdWatcher;
class SingleInstance;

struct DriverOptions {
  bool emulate = false;   // talk to the emulated mouse instead of hidraw
  bool traceHid = false;  // print every HID transfer to standard error
  bool verbose = false;   // say which input backend was chosen and why
  bool hidden = false;    // start hidden in the tray (the log-in autostart entry)
  // The looks for a mouse in firmware-update mode, the first taken as the process starts so that the
  // wait before the second overlaps everything start-up does; without them the window takes its own.
  std::shared_ptr<FirmwareModeLooks> firmwareLooks{};
};

// The application object: single instance, the process-wide events, the folders, the device model,
// the menu extension library, then the main window run modally. One per process.
class CK410SDriverApp {
 public:
  explicit CK410SDriverApp(DriverOptions options, std::unique_ptr<UserNotifier> notifier = nullptr);
  ~CK410SDriverApp();
  CK410SDriverApp(const CK410SDriverApp&) = delete;
  CK410SDriverApp& operator=(const CK410SDriverApp&) = delete;

  // The one application object of the process (null before it is built and after it is gone).
  static CK410SDriverApp* Instance();

  // Runs the whole start-up and the main window. Returns the process exit status: 0 after the main
  // window closed or after handing over to a running copy, 1 when the menu library is unusable.
  int InitInstance();
  // Everything before the main window: events, input hooks, folders, device model, menu library.
  // false when the menu library is unusable (after the message). Tests call it without InitInstance.
  bool Prepare(const char* menuLibrary = MenuExLibrary::kFileName);

  const DriverOptions& options() const { return options_; }
  UserNotifier& notifier() { return *notifier_; }
  SingleInstance* singleInstance() { return singleInstance_.get(); }
  // The process-wide input hooks (made by InitInstance; installed by the main window).
  InputHooks& hooks();

  AppPaths paths;
  std::string deviceModel = "NULL";
  // Made with the app, not by the start-up: a window made without it (tests, a second start that shows
  // it) still builds its later pages, which hold the update event.
  std::unique_ptr<ManualResetEvent> applyEvent = std::make_unique<ManualResetEvent>(false);   // apply worker's
  std::unique_ptr<ManualResetEvent> updateEvent = std::make_unique<ManualResetEvent>(false);  // update check's
  MenuExLibrary menuEx;

 private:
  DriverOptions options_;
  std::unique_ptr<UserNotifier> notifier_;
  std::unique_ptr<SingleInstance> singleInstance_;
  std::unique_ptr<QtFdWatcher> hookWatcher_;  // declared before the hooks, which use it to the end
  std::unique_ptr<InputHooks> hooks_;
};

}  // namespace orbeko
