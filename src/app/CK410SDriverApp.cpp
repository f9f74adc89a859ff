#include "app/CK410SDriverApp.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CK410SDriverDlg.h"
#include "config/UsbIds.h"
#include "controls/SkinnedUserNotifier.h"
#include "platform/FileUtil.h"
#include "platform/InputHookBackendFactory.h"
#include "platform/QtFdWatcher.h"
#include "platform/SingleInstance.h"

namespace orbeko {

namespace {
CK410SDriverApp* g_app = nullptr;
}

CK410SDriverApp::CK410SDriverApp(DriverOptions options, std::unique_ptr<UserNotifier> notifier)
    : options_(std::move(options)),
      notifier_(notifier ? std::move(notifier) : std::make_unique<SkinnedUserNotifier>()) {
  g_app = this;
}

CK410SDriverApp::~CK410SDriverApp() {
  if (g_app == this) g_app = nullptr;
}

CK410SDriverApp* CK410SDriverApp::Instance() {
  return g_app;
}

int CK410SDriverApp::InitInstance() {
  // A second start only wakes the first copy.
  singleInstance_ = std::make_unique<SingleInstance>();
  if (!singleInstance_->Acquire()) return 0;
  if (!Prepare()) return 1;

  // The window may be hidden to the tray and still run: the program ends with its closing order.
  QApplication::setQuitOnLastWindowClosed(false);
  CK410SDriverDlg dialog(*this);
  singleInstance_->SetMainWindow(&dialog);
  if (dialog.Initialize()) dialog.RunMainLoop();
  singleInstance_->SetMainWindow(nullptr);
  return 0;
}

InputHooks& CK410SDriverApp::hooks() {
  // Windows made without the start-up (tests) still have hooks to talk to, ones that see nothing.
  if (!hooks_) {
    hookWatcher_ = std::make_unique<QtFdWatcher>();
    hooks_ = std::make_unique<InputHooks>(nullptr, *hookWatcher_);
  }
  return *hooks_;
}

bool CK410SDriverApp::Prepare(const char* menuLibrary) {
  InputHookChoice hookChoice = ChooseInputHookBackend(kMouseUsbId);
  if (options_.verbose) {
    std::fprintf(stderr, "orbeko-driver: input hooks: %s, %s\n", hookChoice.backend->name(), hookChoice.reason.c_str());
  }
  hookWatcher_ = std::make_unique<QtFdWatcher>();
  hooks_ = std::make_unique<InputHooks>(std::move(hookChoice.backend), *hookWatcher_);

  paths = AppPaths::ForThisProcess();
  deviceModel = ReadDeviceModel(paths);

  // A bare file name is the program folder's: loaded by its whole path, not through the library search
  // (which a sanitizer's dlopen wrapper, or an odd LD_LIBRARY_PATH, would point elsewhere).
  const std::string menuPath = std::strchr(menuLibrary, '/') ? menuLibrary : JoinPath(paths.programFolder, menuLibrary);
  if (!menuEx.Load(menuPath.c_str())) {
    static constexpr const char* kMenuExFailed = "Loading MenuEx.dll failed.";
    // Also on the terminal, where someone who started it by hand will look for the reason.
    std::fprintf(stderr, "orbeko-driver: %s (%s)\n", kMenuExFailed, menuEx.error().c_str());
    notifier_->ShowInfoBox(kMenuExFailed, false);
    return false;
  }
  return true;
}

}  // namespace orbeko
