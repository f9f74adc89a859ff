#include "app/CK410SDriverApp.h"

#include <cstdio>

#include "app/CK410SDriverDlg.h"
#include "controls/SkinnedUserNotifier.h"
#include "platform/InputHookBackendFactory.h"
#include "platform/QtFdWatcher.h"
#include "platform/SingleInstance.h"

namespace orbeko {

namespace {
CK410SDriverApp* g_app = nullptr;
}

CK410SDriverApp::CK410SDriverApp(DriverOptions options, std::unique_ptr<UserNotifier> notifier)
    : options_(options), notifier_(notifier ? std::move(notifier) : std::make_unique<SkinnedUserNotifier>()) {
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

  applyEvent = std::make_unique<ManualResetEvent>(false);
  updateEvent = std::make_unique<ManualResetEvent>(false);

  InputHookChoice hookChoice = ChooseInputHookBackend();
  if (options_.verbose) {
    std::fprintf(stderr, "orbeko-driver: input hooks: %s, %s\n", hookChoice.backend->name(), hookChoice.reason.c_str());
  }
  hookWatcher_ = std::make_unique<QtFdWatcher>();
  hooks_ = std::make_unique<InputHooks>(std::move(hookChoice.backend), *hookWatcher_);

  paths = AppPaths::ForThisProcess();
  deviceModel = ReadDeviceModel(paths);

  if (!menuEx.Load()) {
    static constexpr const char* kMenuExFailed = "Loading MenuEx.dll failed.";
    // Also on the terminal, where someone who started it by hand will look for the reason.
    std::fprintf(stderr, "orbeko-driver: %s (%s)\n", kMenuExFailed, menuEx.error().c_str());
    notifier_->ShowInfoBox(kMenuExFailed, false);
    return 1;
  }

  {
    CK410SDriverDlg dialog(*this);
    singleInstance_->SetMainWindow(&dialog);
    dialog.exec();
    singleInstance_->SetMainWindow(nullptr);
  }
  return 0;
}

}  // namespace orbeko
