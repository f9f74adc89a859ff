#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "app/DriverBusService.h"
#include "config/ProfileState.h"
#include "controls/ElidedTextTips.h"
#include "controls/SkinResources.h"
#include "device/ApplySequence.h"
#include "platform/AppPaths.h"
#include "platform/Autostart.h"
#include "platform/FocusSource.h"
#include "platform/QtFdWatcher.h"
#include "platform/QtMessageSink.h"
#include "platform/Shell.h"
#include "session/DriverSession.h"
#include "session/ProfileSwitcher.h"
#include "support/FirmwareHandOff.h"

class QLabel;
class QSystemTrayIcon;
class QTimer;

namespace orbeko {

class CK410SDriverApp;
class CDlgLEDSet;
class CDlgMacro;
class CDlgMainSet;
class CDlgModel;
class CDlgProgress;
class CDlgSts;
class CDlgSupport;
class FirmwareUpdater;
class CGDIBitmapBtn;
class CIrrButton;
class CMenuExA;
class CMouseDlg;
class ReportedFocusSource;
class SignalPipe;

// The program's one top-level window: the skinned face with its tabs, profile and apply buttons, the six
// pages, the tray icon, and the mouse as the window sees it (start-up, arrival and removal, apply,
// the PC-side functions of intercepted buttons). Closing it ends the program.
class CK410SDriverDlg final : public QDialog, private SessionEvents, private DriverBusHost, private SwitcherHost {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "Orbeko K-Gaming Mouse Driver";
  static constexpr int kPageCount = 5;
  static constexpr int kUpdaterDelayMs = 3000;
  static constexpr int kCloseWaitMs = 500;
  // How often a close waiting for open boxes to unwind looks again.
  static constexpr int kUnwindPollMs = 20;
  // Tray menu commands.
  static constexpr int kCommandConfig = 0x6000;
  static constexpr int kCommandExit = 0x6001;

  explicit CK410SDriverDlg(CK410SDriverApp& app, QWidget* parent = nullptr);
  ~CK410SDriverDlg() override;

  // The whole initialisation, up to opening the mouse. false when the program must end now (the model
  // chooser was closed, the mouse was not found, the firmware tool took over); the window is then
  // already closed.
  bool Initialize();
  // Runs the program's main loop until the closing order is done.
  void RunMainLoop();
  // Done with the closing order: the program may end.
  bool finished() const { return finished_; }
  // Ends the program in order (a signal, the end of the desktop session, "Exit", a lost mouse): open
  // boxes and menus close as if cancelled, and the closing order runs once the step that was running
  // has returned to the main loop, never inside a box's own loop.
  void RequestClose();

  // Tab n = 1..5: shows its pages, enables or disables the profile and apply buttons.
  void SwitchPage(int n);

  // The start-up hand-off to the firmware tool, filled by the firmware work; true when it took over.
  // Its first look is taken before the window is built (a mouse found then gets no window at all); the
  // second waits out its 500 ms off the user-interface thread while the window is already shown.
  std::function<bool()> firmwareHandOff;

  // For tests and for the pages.
  DriverSession& session() { return session_; }
  ProfileState& profiles() { return session_.profiles(); }
  MacroLibrary& macros() { return session_.macros(); }
  CUSBDriver& device() { return session_.device(); }
  // The emulated mouse behind the link (--emulate), null on the real one.
  EmulatedMouse* emulatedMouse() const { return session_.emulatedMouse(); }
  const QString& statusText() const { return statusText_; }
  int idle() const;
  CIrrButton* tabButton(int index) const { return tabs_[static_cast<std::size_t>(index)]; }
  CIrrButton* profileButton(int index) const { return profileButtons_[static_cast<std::size_t>(index)]; }
  CIrrButton* applyButton() const { return applyButton_; }
  CGDIBitmapBtn* closeButton() const { return closeButton_; }
  CGDIBitmapBtn* minimizeButton() const { return minimizeButton_; }
  CGDIBitmapBtn* languageButton() const { return languageButton_; }
  CDlgMainSet* mainSetPage() const { return mainSet_; }
  CMouseDlg* mousePage() const { return mouse_; }
  CDlgLEDSet* ledPage() const { return led_; }
  CDlgMacro* macroPage() const { return macro_; }
  CDlgSts* statsPage() const { return sts_; }
  CDlgSupport* supportPage() const { return support_; }
  // The interface on the session bus; null until the start-up is done, or when the bus refused it.
  DriverBusService* busService() const { return bus_.get(); }
  // What tells the focused program, null when this desktop cannot (followingReason() says why).
  FocusSource* focusSource() const { return focusSource_.get(); }
  const std::string& followingReason() const { return focusReason_; }
  // The tray icon's tip: the title and the current profile.
  QString TrayTip() const;
  // The hint numbers of the polygon buttons whose rectangle (grown by one pixel) holds `point`.
  std::vector<int> HintsAt(const QPoint& point) const;

 Q_SIGNALS:
  void closed();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public Q_SLOTS:
  void reject() override;  // Escape and the dialog's own close never end the program

 private:
  void BuildFace();
  // The first page (button settings and the mouse picture); the others come with EnsurePages.
  void BuildPages();
  // Builds the other pages, loads the macro library and makes the updater, once.
  void EnsurePages();
  void AddTrayIcon();
  // The program's icon, decoded once for the window and the tray.
  const QIcon& AppIcon();
  bool StartDevice();
  // Shows the window, or hides it to the tray for --hidden.
  void ShowAtStart();
  void ReadFirmwareVersion();
  void InstallIntercepts();
  // What the session reports, passed on to the user-interface thread.
  void ApplyProgress(int percent) override;
  void ApplyFinished(const ApplySequence::Outcome& outcome) override;
  void ArrivalOpened(bool opened) override;
  void MouseRemoved(bool applyRunning) override;
  // What the bus interface asks of the window.
  bool BusBusy() const override;
  Status BusSwitchProfile(int slot) override;
  Status BusStartApply() override;
  void BusProfileReplaced() override;
  void BusCountersReset() override;
  void BusShowWindow() override;
  QString BusModel() const override;
  void BusRulesChanged() override;
  void BusFocusChanged(const FocusedProgram& focused) override;
  // Serves orbeko-ctl and scripts on the session bus once the window runs.
  void StartBusService();

  // What the profile switcher asks.
  int CurrentSlot() const override;
  bool MousePresent() const override;
  bool ApplyRunning() const override;
  bool WindowHasUnappliedChanges() const override;
  bool IsOwnWindow(const FocusedProgram& focused) const override;
  // The mouse follows the focused program once the start-up is done: the source this desktop allows and
  // the rules file.
  void StartFollowingFocus();
  // (Re)reads the rules file; the focus source runs only while the rules are on.
  void LoadProgramRules();
  void OnFocusedProgram(const FocusedProgram& focused);
  void ArmSwitchTimer();
  // The switcher's decision: the slot's profile becomes current and goes to the mouse, with no progress
  // window and no box.
  void SwitchForFocus(int slot);
  // Ends a switch's apply; false when the apply that ended was not a switch's.
  bool EndSwitchApply();
  void UpdateTrayTip();
  void OpenRulesWindow();

  void OnSetLanguage(quintptr wParam, qintptr lParam);
  void OnTrayEvent(qintptr code);
  void OnTrayCommand(int command);  // a tray menu item: "Config" or "Exit"
  void OnApplySucceeded();
  void OnApplyFailed(int code);
  void OnButtonActivity(std::uint32_t code, qintptr data);
  void OnArrivalOpened(bool opened);
  void ShowHint(int hint);
  void OnApplyClicked();
  void OnRestoreDefaults();
  void RunApply();
  Status OnProfileClicked(int index);
  void OnLanguageClicked();
  void HideToTray();
  void ShowFromTray();
  void StartUpdater();
  void SetTooltips();
  // The not-found notice, with the reason when the node is there but cannot be opened.
  void ShowNotFound();
  void CloseWhenUnwound();
  bool AtMainLoopLevel() const;
  void CloseModalWindows();
  void CloseWindow();
  void SaveSession();

  CK410SDriverApp& app_;
  QtMessageSink sink_{this};
  QtFdWatcher watcher_;
  Shell shell_;
  std::shared_ptr<FirmwareModeLooks> firmwareLooks_;
  Autostart autostart_{AppPaths::ExecutablePath()};
  SkinTriple face_;
  CGDIBitmapBtn* minimizeButton_ = nullptr;
  CGDIBitmapBtn* closeButton_ = nullptr;
  CGDIBitmapBtn* languageButton_ = nullptr;
  QLabel* flag_ = nullptr;
  std::array<CIrrButton*, kPageCount> tabs_{};
  std::array<CIrrButton*, 5> profileButtons_{};
  CIrrButton* applyButton_ = nullptr;
  CDlgMainSet* mainSet_ = nullptr;
  CMouseDlg* mouse_ = nullptr;
  CDlgLEDSet* led_ = nullptr;
  bool pagesStarted_ = false;  // EnsurePages has begun
  QIcon appIcon_;
  CDlgMacro* macro_ = nullptr;
  CDlgSts* sts_ = nullptr;
  CDlgSupport* support_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  QPointer<CMenuExA> languagePopup_;
  QTimer* updaterTimer_ = nullptr;
  QString statusText_;
  ElidedTextTips statusTips_;  // the hint in the status line when it had to be cut

  DriverSession session_;
  std::unique_ptr<CDlgProgress> progress_;
  std::unique_ptr<SignalPipe> termination_;
  std::unique_ptr<FirmwareUpdater> updater_;
  std::unique_ptr<DriverBusService> bus_;
  // The running apply was asked for on the bus: no progress window and no box, the caller gets the answer.
  std::atomic<bool> busApply_{false};
  std::atomic<bool> busProgress_{false};  // ... and the window shows its progress window for it
  // The running apply is a switch to the focused program's profile: no progress window, no box.
  std::atomic<bool> switchApply_{false};
  std::unique_ptr<FocusSource> focusSource_;
  ReportedFocusSource* reportedFocus_ = nullptr;  // focusSource_, when it is told through FocusChanged
  bool focusStarted_ = false;
  std::string focusReason_;
  std::unique_ptr<ProfileSwitcher> switcher_;
  QTimer* switchTimer_ = nullptr;
  // Shown but not yet on the mouse (the start-up's second look and open), and whether Apply was clicked then.
  bool startingUp_ = true;
  bool applyAskedAtStart_ = false;
  bool closing_ = false;
  bool closeRequested_ = false;
  bool lost_ = false;  // removed while idle: the program ends
  // Event loop levels: where Initialize ran, and whether the main loop runs above it.
  int startLoopLevel_ = 0;
  bool mainLoopRunning_ = false;
  bool finished_ = false;
};

}  // namespace orbeko
