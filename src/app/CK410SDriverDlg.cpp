#include "app/CK410SDriverDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include <unistd.h>

#include "app/CDlgModel.h"
#include "app/CK410SDriverApp.h"
#include "app/FirstStart.h"
#include "app/HoverHints.h"
#include "buttons/CDlgMainSet.h"
#include "buttons/CMouseDlg.h"
#include "config/FileMessages.h"
#include "config/FunctionCatalogue.h"
#include "config/Language.h"
#include "config/ProgramRules.h"
#include "config/SupportSettings.h"
#include "config/UiText.h"
#include "controls/CDlgProgress.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CIrrButton.h"
#include "controls/CListBoxEx.h"
#include "controls/CMenuEx.h"
#include "controls/CXPMenu.h"
#include "controls/WindowMessages.h"
#include "device/DeviceText.h"
#include "lighting/CDlgLEDSet.h"
#include "macro/CDlgMacro.h"
#include "platform/Autostart.h"
#include "platform/FocusSourceFactory.h"
#include "platform/PostMessage.h"
#include "platform/ReportedFocusSource.h"
#include "platform/Shell.h"
#include "platform/SignalPipe.h"
#include "platform/SingleInstance.h"
#include "platform/TextUtil.h"
#include "stats/CDlgSts.h"
#include "support/CDlgRules.h"
#include "support/CDlgSupport.h"
#include "support/FirmwareHandOff.h"
#include "support/FirmwareUpdater.h"

namespace orbeko {

// The numbers other parts of the program define for themselves must be the ones named here.
static_assert(msg::kApplyProgress == CDlgProgress::kProgressMessage);
static_assert(msg::kRecordedInput == kMsgRecordedInput && msg::kButtonActivity == kMsgButtonActivity);
static_assert(msg::kListSelChange == CListBoxEx::kMsgListSelChange);
static_assert(msg::kListEditCommitted == CListBoxEx::kMsgListEditCommitted);
static_assert(msg::kSetLanguage == CMenuExA::kLanguageMessage);
static_assert(msg::kTrayEvent == SingleInstance::kTrayMessage);

namespace {

namespace mw = skin::mainwnd;

// Tray icon events (the mouse messages the notification icon reports).
constexpr qintptr kTrayDoubleClick = 0x203;
constexpr qintptr kTrayRightUp = 0x205;
// The tray menu: command, text and icon of each item.
struct TrayMenuItem {
  int command;
  const char* text;
  int icon;
};
constexpr TrayMenuItem kTrayMenu[] = {{CK410SDriverDlg::kCommandConfig, "Config", 1012},
                                      {CK410SDriverDlg::kCommandExit, "Exit", 1011}};
// Hover hint numbers of the polygon buttons: tabs 1..5, profiles 6..10, apply 11.
constexpr int kFirstTabHint = 1;
constexpr int kFirstProfileHint = 6;
constexpr int kApplyHint = 11;
constexpr int kAllGamesGroup = 22;
constexpr int kFirstStartChinese = 1;
constexpr int kFirstStartEnglish = 2;

const char* const kTabTips[] = {"str_main", "str_led_title", "str_macro_manager", "str_sts", "str_about"};
const char* const kProfileTips[] = {"str_profile1", "str_profile2", "str_profile3", "str_profile4", "str_profile5"};

QString Qs(const std::string& s) {
  return QString::fromStdString(s);
}

// Whether Qt shows the tray icon as a StatusNotifierItem (KDE Plasma, GNOME with the AppIndicator
// extension): it does when the session bus has a watcher with a host registered, as it asks here.
bool TrayIconIsStatusNotifierItem() {
  const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
  QDBusMessage get =
      QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
  return reply.type() == QDBusMessage::ReplyMessage &&
         qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toBool();
}

// Pauses that keep the window answering: the event loop runs while they last.
class EventLoopSleeper final : public Sleeper {
 public:
  void Sleep(std::uint32_t milliseconds) override {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
  }
};

// Runs `work` on a thread of its own while this thread's event loop runs, and returns when it is done.
void WaitOffThread(const std::function<void()>& work) {
  QEventLoop loop;
  std::thread worker([&] {
    work();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
}

// The button index a hook code belongs to; -1 for any other code (keys included).
int ButtonOfCode(std::uint32_t code) {
  for (int i = 0; i <= 6; ++i) {
    if (InterceptedMouseEvent(i) == code) return i;
  }
  return -1;
}

}  // namespace

CK410SDriverDlg::CK410SDriverDlg(CK410SDriverApp& app, QWidget* parent)
    : QDialog(parent),
      app_(app),
      session_({.dataFolder = app.paths.dataFolder,
                .deviceModel = app.deviceModel,
                .emulate = app.options().emulate,
                .traceHid = app.options().traceHid},
               app.notifier()) {
  setWindowTitle(QString::fromLatin1(kTitle));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
  setFixedSize(ToQSize(mw::kSize));
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);

  firmwareLooks_ = app_.options().firmwareLooks
                       ? app_.options().firmwareLooks
                       : std::make_shared<FirmwareModeLooks>(FirmwareModeLooks::OfThisSystem());
  firmwareHandOff = [this] {
    return HandOffFirmwareModeMouse(*firmwareLooks_,
                                    FirmwareFiles::For(app_.paths.programFolder, app_.deviceModel).startupFlasher,
                                    shell_, app_.notifier(), DefaultSleeper());
  };
  // The desktop's pointer settings are chosen now, so --verbose says which before the window shows.
  std::string why;
  session_.pointer(&why);
  if (app_.options().verbose && !app_.options().emulate) {
    std::fprintf(stderr, "orbeko-driver: pointer settings: %s\n", why.c_str());
  }
  progress_ = std::make_unique<CDlgProgress>(DefaultSleeper(), this);

  qApp->installEventFilter(this);
  // The desktop session ends: keep what the statistics page counted.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { SaveSession(); });
  // So does a plain kill or Ctrl+C in the terminal: the closing order runs.
  termination_ =
      std::make_unique<SignalPipe>(watcher_, std::vector<int>{SIGTERM, SIGINT}, [this](int) { RequestClose(); });
}

CK410SDriverDlg::~CK410SDriverDlg() {
  qApp->removeEventFilter(this);
  CloseWindow();
  app_.hooks().ForgetWindow(&sink_);
}

bool CK410SDriverDlg::Initialize() {
  startLoopLevel_ = QThread::currentThread()->loopLevel();
  // The skin's language decides the face; the saved language follows once messages flow.
  const int flag = InitLanguageFromSkin(app_.paths);
  // A file where the data folder belongs: nothing can be read or saved, and every loader would say so
  // in a box of its own. One message, in the skin's language, and the program ends.
  if (DataFolderError(app_.paths.dataFolder) != 0) {
    app_.notifier().ShowInfoBox(DataFolderNotAFolderText(app_.paths.dataFolder), false);
    finished_ = true;
    Q_EMIT closed();
    return false;
  }
  // Files the data folder lacks are put in place on every start, not only on the very first: orbeko-ctl
  // may have made the folder before the window ever ran, and a missing file would greet the user with
  // a message box for each. The skin's own language stands until the user picks another (index 1
  // Simplified Chinese, 2 English).
  SeedDataFolder(app_.paths, chineseSkin.load() == 1 ? kFirstStartChinese : kFirstStartEnglish);
  // What saves killed mid-way left behind would otherwise wait for the next save of the same file.
  SweepStaleSaves(app_.paths.dataFolder);

  if (!CDlgModel::IsKnownModel(app_.deviceModel)) {
    CDlgModel chooser(app_.paths, app_.deviceModel, &app_.menuEx);
    const int chosen = chooser.DoModal();
    if (chooser.writeError() != 0) {
      app_.notifier().ShowSystemMessage(WriteFailedText(app_.paths.deviceModelIniPath, chooser.writeError()));
    }
    if (chosen != QDialog::Accepted) {
      finished_ = true;
      Q_EMIT closed();
      return false;
    }
  }
  app_.paths.SetSkinsFolder(app_.deviceModel);
  session_.SetDeviceModel(app_.deviceModel);
  if (firmwareHandOff) firmwareLooks_->LookFirst();

  BuildFace();
  flag_ = new QLabel(this);
  flag_->setPixmap(LoadBitmapResource(flag));
  flag_->setGeometry(ToQRect(mw::kLanguageFlag));
  BuildPages();
  SwitchPage(1);
  // A start hidden in the tray needs the icon to hide to; a shown window gets it after its first paint
  // (the host's question on the session bus waits for an answer).
  if (app_.options().hidden) AddTrayIcon();

  profiles().onProfileButtonsChanged = [this](unsigned mask) {
    for (int i = 0; i < 5; ++i) profileButtons_[static_cast<std::size_t>(i)]->SetSelected(mask & (1u << i));
  };
  profiles().onProfileChanged = [this] {
    mainSet_->RefreshFromProfile();
    if (led_) led_->RefreshFromProfile();
    if (bus_) bus_->ProfileSwitched();
  };
  profiles().LoadProfileStore();
  // Each of the mouse's interfaces comes and goes on its own: the session acts once per plug.
  if (!session_.Watch(watcher_, *this) && app_.options().verbose) {
    std::fprintf(stderr, "orbeko-driver: the mouse's arrival and removal are not watched\n");
  }

  PostMessage(this, msg::kSetLanguage, kLanguageAtStart, ReadSavedLanguage(app_.paths, app_.notifier()));
  const bool running = StartDevice();
  // A close asked for while a start-up box was open waited for the start-up to finish.
  if (running && closeRequested_) {
    CloseWindow();
    return false;
  }
  if (running) {
    // A start hidden in the tray, or without a mouse link, never painted.
    EnsurePages();
    StartBusService();
  }
  return running;
}

void CK410SDriverDlg::RunMainLoop() {
  if (finished_) return;
  QEventLoop loop;
  connect(this, &CK410SDriverDlg::closed, &loop, &QEventLoop::quit);
  mainLoopRunning_ = true;
  loop.exec();
  mainLoopRunning_ = false;
}

void CK410SDriverDlg::BuildFace() {
  face_ = SkinTriple::FromResources(chineseUi.load() == 1 ? mw::kChineseFace : mw::kEnglishFace);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
  auto rectButton = [this](const skin::Rect& rect) {
    auto* button = new CGDIBitmapBtn(this);
    button->SetSkin(ToQRect(rect), face_);
    return button;
  };
  minimizeButton_ = rectButton(mw::kMinimize);
  closeButton_ = rectButton(mw::kClose);
  languageButton_ = rectButton(mw::kLanguageButton);
  connect(minimizeButton_, &QAbstractButton::clicked, this, [this] {
    showMinimized();
    app_.hooks().SetRecording(0, 0);
  });
  connect(closeButton_, &QAbstractButton::clicked, this, &CK410SDriverDlg::HideToTray);
  connect(languageButton_, &QAbstractButton::clicked, this, &CK410SDriverDlg::OnLanguageClicked);

  auto polygonButton = [this](const skin::Quad& quad, bool checkStyle) {
    auto* button = new CIrrButton;
    button->SetPictures(face_.normal, face_.down, face_.over, face_.normal);
    button->CreateInRegion(QString(), ToQPolygon(quad), this);
    button->SetCheckStyle(checkStyle);
    button->installEventFilter(this);
    return button;
  };
  for (int i = 0; i < kPageCount; ++i) {
    tabs_[static_cast<std::size_t>(i)] = polygonButton(mw::kTabs[static_cast<std::size_t>(i)], true);
    connect(tabs_[static_cast<std::size_t>(i)], &QAbstractButton::clicked, this, [this, i] { SwitchPage(i + 1); });
  }
  for (int i = 0; i < 5; ++i) {
    profileButtons_[static_cast<std::size_t>(i)] = polygonButton(mw::kProfiles[static_cast<std::size_t>(i)], true);
    connect(profileButtons_[static_cast<std::size_t>(i)], &QAbstractButton::clicked, this,
            [this, i] { OnProfileClicked(i); });
  }
  applyButton_ = polygonButton(mw::kApply, false);
  connect(applyButton_, &QAbstractButton::clicked, this, &CK410SDriverDlg::OnApplyClicked);
  SetTooltips();
}

void CK410SDriverDlg::SetTooltips() {
  for (int i = 0; i < kPageCount; ++i) tabs_[static_cast<std::size_t>(i)]->setToolTip(Qs(UiTextOf(kTabTips[i])));
  for (int i = 0; i < 5; ++i) {
    profileButtons_[static_cast<std::size_t>(i)]->setToolTip(Qs(UiTextOf(kProfileTips[i])));
  }
  applyButton_->setToolTip(Qs(UiTextOf("str_ok")));
}

void CK410SDriverDlg::BuildPages() {
  mainSet_ = new CDlgMainSet(
      CDlgMainSet::Context{profiles(), macros(), app_.notifier(), app_.deviceModel, &app_.hooks()}, this);
  mouse_ = new CMouseDlg(app_.deviceModel, this);
  mainSet_->SetMousePage(mouse_);
  // The button settings take the page area's left part; the mouse picture sits beside them.
  mainSet_->setGeometry(QRect(ToQRect(mw::kPageArea).topLeft(), ToQSize(skin::mainset::kSize)));
  mouse_->setGeometry(ToQRect(mw::kMousePage));
  mouse_->raise();
}

void CK410SDriverDlg::EnsurePages() {
  if (pagesStarted_ || closing_) return;
  // Once: a box the library's load opens runs the event loop, and paints ask again meanwhile.
  pagesStarted_ = true;
  // The icon is a large picture, and the task bar takes it as well a moment after the window shows.
  setWindowIcon(AppIcon());
  if (!tray_) AddTrayIcon();
  // The assignment dialog of the first page needs the library too, but only after a click.
  macros().LoadMacroLibrary();
  if (closing_) return;
  led_ = new CDlgLEDSet(profiles(), app_.deviceModel, this);
  macro_ = new CDlgMacro(
      CDlgMacro::Context{macros(), profiles(), app_.notifier(), &app_.hooks(), &app_.menuEx, app_.paths.programFolder},
      this);
  sts_ = new CDlgSts(CDlgSts::Context{session_.counters(), app_.notifier(), &app_.hooks(), nullptr}, this);
  const SupportSettings settings = SupportSettings::Load(app_.paths);
  support_ = new CDlgSupport(
      CDlgSupport::Context{profiles(), app_.notifier(), shell_, settings.webSite,
                           [this] { updater_->CheckFirmwareUpdate(); }, &autostart_, [this] { OpenRulesWindow(); }},
      this);
  const std::string& program = app_.paths.programFolder;
  updater_ = std::make_unique<FirmwareUpdater>(FirmwareUpdater::Context{
      app_.notifier(), shell_, *app_.updateEvent,
      FirmwareFiles::For(program, app_.deviceModel, FirmwareDownloadFolder(program, app_.paths.dataFolder)),
      FirmwareManifestUrl(settings.firmwareHost, app_.deviceModel), settings.firmwareCaFile,
      [this] { return support_ ? support_->firmwareVersionText().toStdString() : std::string(); },
      [this] { RequestClose(); }, this});
  for (QWidget* page : std::initializer_list<QWidget*>{led_, macro_, sts_, support_}) {
    page->hide();
    page->setGeometry(ToQRect(mw::kPageArea));
  }
  macro_->LoadGroupList(kAllGamesGroup);
  // The language may have been chosen before these pages were there.
  macro_->ApplyLanguage();
  led_->ApplyLanguage();
  support_->ApplyLanguage();
}

void CK410SDriverDlg::SwitchPage(int n) {
  if (n < 1 || n > kPageCount) return;
  // Only the first page is there before the first paint.
  if (n != 1) EnsurePages();
  if (n != 3) {
    if (app_.menuEx.destroy) app_.menuEx.destroy();
    if (macro_ && macro_->recording()) macro_->ToggleRecording();
  }
  for (int i = 0; i < kPageCount; ++i) tabs_[static_cast<std::size_t>(i)]->SetSelected(i + 1 == n);
  mainSet_->setVisible(n == 1);
  mouse_->setVisible(n == 1);
  for (auto [page, number] : {std::pair<QWidget*, int>{led_, 2}, {macro_, 3}, {sts_, 4}, {support_, 5}}) {
    if (page) page->setVisible(n == number);
  }
  const bool editable = n <= 3;
  for (CIrrButton* button : profileButtons_) button->setEnabled(editable);
  applyButton_->setEnabled(editable);
  if (n == 1) mainSet_->RefreshFromProfile();
  if (n == 2) led_->RefreshFromProfile();
}

const QIcon& CK410SDriverDlg::AppIcon() {
  if (appIcon_.isNull()) appIcon_ = LoadIconResource(mw::kAppIcon);
  return appIcon_;
}

void CK410SDriverDlg::AddTrayIcon() {
  // Without a notification area the close button minimises instead of hiding, so the program never
  // runs on with no way back to it.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  tray_ = new QSystemTrayIcon(AppIcon(), this);
  tray_->setToolTip(TrayTip());
  // A StatusNotifierItem host draws the icon's menu itself, from the one the icon exports, and reports a
  // click as a plain activation: there is no double-click. An XEmbed tray reports the mouse as it is.
  const bool item = TrayIconIsStatusNotifierItem();
  if (item) {
    auto* menu = new QMenu(this);
    for (const TrayMenuItem& entry : kTrayMenu) {
      connect(menu->addAction(LoadIconResource(entry.icon), QString::fromLatin1(entry.text)), &QAction::triggered, this,
              [this, command = entry.command] { OnTrayCommand(command); });
    }
    tray_->setContextMenu(menu);
  }
  connect(tray_, &QSystemTrayIcon::activated, this, [this, item](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick || (item && reason == QSystemTrayIcon::Trigger)) {
      PostMessage(this, msg::kTrayEvent, 0, kTrayDoubleClick);
    }
    if (reason == QSystemTrayIcon::Context) PostMessage(this, msg::kTrayEvent, 0, kTrayRightUp);
  });
  tray_->show();
  tray_->showMessage(QStringLiteral("Running"), QString::fromLatin1(kTitle), QSystemTrayIcon::Information, 5000);
}

void CK410SDriverDlg::ShowAtStart() {
  if (app_.options().hidden) {
    HideToTray();
  } else {
    show();
    raise();
    activateWindow();
  }
}

bool CK410SDriverDlg::StartDevice() {
  if (!session_.LinkAvailable()) {
    startingUp_ = false;
    show();
    return true;
  }
  // Found at the first look (taken before the window was built): the tool takes over, and no window
  // ever shows.
  const bool lookedAgain = firmwareHandOff && !firmwareLooks_->FoundAtFirstLook();
  if (firmwareHandOff && !lookedAgain && firmwareHandOff()) {
    CloseWindow();
    return false;
  }
  // The window first: the second look waits out the rest of its 500 ms off this thread while the
  // window paints, and the open's pauses keep it answering.
  ShowAtStart();
  if (lookedAgain) {
    WaitOffThread([looks = firmwareLooks_] { looks->Present(DefaultSleeper()); });
    if (firmwareHandOff()) {
      CloseWindow();
      return false;
    }
  }
  EventLoopSleeper pause;
  const bool opened = session_
                          .Open(
                              DriverSession::kStartRetries, [this] { return closeRequested_; }, &pause)
                          .has_value();
  EnsurePages();
  mainSet_->RefreshFromProfile();
  if (led_) led_->RefreshFromProfile();
  if (!opened) {
    ShowNotFound();
    CloseWindow();
    return false;
  }
  session_.StartApplyWorker(*app_.applyEvent, *this, &app_.hooks());
  updater_->StartWorker();
  // The version read waits on the mouse, and only the support page shows it.
  ReadFirmwareVersion();
  app_.hooks().InstallHooks(&sink_);
  app_.hooks().SetReporting(1);
  updaterTimer_ = new QTimer(this);
  updaterTimer_->setSingleShot(true);
  connect(updaterTimer_, &QTimer::timeout, this, &CK410SDriverDlg::StartUpdater);
  updaterTimer_->start(kUpdaterDelayMs);
  InstallIntercepts();
  startingUp_ = false;
  StartFollowingFocus();
  // From the main loop, not from inside the start-up.
  if (applyAskedAtStart_) QMetaObject::invokeMethod(this, &CK410SDriverDlg::RunApply, Qt::QueuedConnection);
  return true;
}

void CK410SDriverDlg::ReadFirmwareVersion() {
  const int version = session_.FirmwareVersion();
  support_->SetFirmwareVersionText(version != 0 ? QString::number(version) : QString());
}

void CK410SDriverDlg::InstallIntercepts() {
  const ProfileConfig& profile = profiles().current();
  for (int i = 0; i <= 6; ++i) {
    if (profile.buttons[i].functionCode == kFunctionAdvanced) app_.hooks().SetIntercept(InterceptedMouseEvent(i), 0);
  }
}

int CK410SDriverDlg::idle() const {
  return session_.ApplyIdle() ? 1 : 0;
}

void CK410SDriverDlg::ApplyProgress(int percent) {
  if ((!busApply_ || busProgress_) && !switchApply_) {
    PostMessage(progress_.get(), msg::kApplyProgress, static_cast<quintptr>(percent), 0);
  }
  QMetaObject::invokeMethod(
      this,
      [this, percent] {
        if (bus_) bus_->Progress(percent);
      },
      Qt::QueuedConnection);
}

void CK410SDriverDlg::ApplyFinished(const ApplySequence::Outcome& outcome) {
  if (outcome.succeeded()) {
    PostMessage(this, msg::kApplySucceeded, 0, 0);
  } else {
    PostMessage(this, msg::kApplyFailed, 0, outcome.code);
  }
}

void CK410SDriverDlg::ArrivalOpened(bool opened) {
  PostMessage(this, msg::kArrivalOpened, 0, opened ? 1 : 0);
}

bool CK410SDriverDlg::event(QEvent* event) {
  if (statusTips_.HandleToolTip(this, event)) return true;
  const PostedMessage* m = AsPostedMessage(event);
  if (!m) return QDialog::event(event);
  switch (m->message()) {
    case msg::kSetLanguage:
      OnSetLanguage(m->wParam(), m->lParam());
      break;
    case msg::kTrayEvent:
      OnTrayEvent(m->lParam());
      break;
    case msg::kApplySucceeded:
      OnApplySucceeded();
      break;
    case msg::kApplyFailed:
      OnApplyFailed(static_cast<int>(m->lParam()));
      break;
    case msg::kArrivalOpened:
      OnArrivalOpened(m->lParam() != 0);
      break;
    case msg::kButtonActivity:
      OnButtonActivity(static_cast<std::uint32_t>(m->wParam()), m->lParam());
      break;
    case msg::kShowHint:
      ShowHint(static_cast<int>(m->lParam()));
      break;
    case msg::kRestoreDefaults:
      OnRestoreDefaults();
      break;
    default:
      break;
  }
  return true;
}

void CK410SDriverDlg::OnSetLanguage(quintptr, qintptr lParam) {
  if (lParam == 0) {
    // The popup tells it is closing.
    languagePopup_ = nullptr;
    return;
  }
  if (const int flag = SwitchLanguage(static_cast<int>(lParam), app_.paths, app_.deviceModel, app_.notifier())) {
    if (flag_) flag_->setPixmap(LoadBitmapResource(flag));
  }
  // A choice is the popup's end: it does not wait for a click elsewhere.
  if (languagePopup_) languagePopup_->close();
  languagePopup_ = nullptr;
  SetTooltips();
  UpdateTrayTip();
  if (mainSet_) mainSet_->ApplyLanguage();
  if (macro_) macro_->ApplyLanguage();
  if (led_) led_->ApplyLanguage();
  if (support_) support_->ApplyLanguage();
  update();
}

void CK410SDriverDlg::OnLanguageClicked() {
  const QRect button(mapToGlobal(ToQRect(mw::kLanguageButton).topLeft()), ToQRect(mw::kLanguageButton).size());
  languagePopup_ = CMenuExA::Open(this, button);
}

void CK410SDriverDlg::OnTrayEvent(qintptr code) {
  if (code == kTrayDoubleClick) {
    ShowFromTray();
  } else if (code == kTrayRightUp) {
    CXPMenu menu;
    for (const TrayMenuItem& entry : kTrayMenu) {
      menu.AppendItem(entry.command, QString::fromLatin1(entry.text), entry.icon, entry.icon);
    }
    activateWindow();
    OnTrayCommand(menu.Track(QCursor::pos()));
  }
}

void CK410SDriverDlg::OnTrayCommand(int command) {
  if (command == kCommandConfig) ShowFromTray();
  if (command == kCommandExit) RequestClose();
}

void CK410SDriverDlg::ShowFromTray() {
  if (mainSet_) mainSet_->RefreshFromProfile();
  if (led_) led_->RefreshFromProfile();
  showNormal();
  raise();
  activateWindow();
}

void CK410SDriverDlg::HideToTray() {
  if (app_.menuEx.destroy) app_.menuEx.destroy();
  if (tray_) {
    hide();
  } else {
    showMinimized();
  }
  app_.hooks().SetRecording(0, 0);
}

Status CK410SDriverDlg::OnProfileClicked(int index) {
  for (int i = 0; i < 5; ++i) profileButtons_[static_cast<std::size_t>(i)]->SetSelected(i == index);
  Status switched = session_.SwitchProfile(index);
  if (switched) {
    UpdateTrayTip();
    // Whatever was edited in the slot left behind is gone by the user's own choice.
    if (switcher_) switcher_->OnChangesSettled();
    return switched;
  }
  // The switch did not happen: the buttons show the slot the next apply writes.
  for (int i = 0; i < 5; ++i) {
    profileButtons_[static_cast<std::size_t>(i)]->SetSelected(i == profiles().currentSlot());
  }
  return switched;
}

void CK410SDriverDlg::OnApplyClicked() {
  if (macro_) macro_->NormalizeRepeatCount();
  if (profiles().current().wheelScrollLines != -1) mainSet_->NormalizeScrollLines();
  RunApply();
}

void CK410SDriverDlg::RunApply() {
  // The window shows before the mouse is open: a click meanwhile is kept and runs once it is.
  if (startingUp_) {
    applyAskedAtStart_ = true;
    return;
  }
  // A request while a write runs is dropped.
  if (!session_.CanApply()) return;
  if (const Status ready = session_.CheckApply(); !ready) {
    app_.notifier().ShowInfoBox(ready.error().reason, false);
    return;
  }
  app_.applyEvent->Set();
  if (bus_) bus_->ApplyStarted();
  progress_->RunModal();
}

void CK410SDriverDlg::OnRestoreDefaults() {
  profiles().RestoreDefaults();
  mainSet_->RefreshFromProfile();
  if (led_) led_->RefreshFromProfile();
  RunApply();
}

void CK410SDriverDlg::OnApplySucceeded() {
  const bool saved = profiles().SaveAfterWrite();
  app_.hooks().RemoveHooks();
  app_.hooks().InstallHooks(&sink_);
  app_.hooks().SetReporting(1);
  busApply_ = false;
  EndSwitchApply();
  session_.ApplyHandled();
  if (bus_) bus_->ApplyEnded(session_.lastApplyOutcome(), saved);
  if (switcher_) {
    switcher_->OnChangesSettled();
    switcher_->OnApplyEnded();
  }
}

void CK410SDriverDlg::OnApplyFailed(int code) {
  // The progress window got no 100 and would stay open.
  progress_->CloseAfterFailure();
  // The box keeps its fixed text; standard error adds why the mouse refused the step.
  std::fprintf(stderr, "orbeko-driver: %s\n", session_.lastApplyOutcome().Line().c_str());
  // An apply asked for on the bus is answered there, not in a box nobody at the bus caller sees.
  // A switch to the focused program's profile shows no box either: the user is in that program.
  const bool quiet = EndSwitchApply();
  if (!busApply_.exchange(false) && !quiet) app_.notifier().ShowInfoBox(ApplySequence::FailureText(code), false);
  session_.ApplyHandled();
  applyButton_->SetSelected(false);
  if (bus_) bus_->ApplyEnded(session_.lastApplyOutcome(), false);
  if (switcher_) switcher_->OnApplyEnded();
}

void CK410SDriverDlg::StartBusService() {
  bus_ = std::make_unique<DriverBusService>(session_, static_cast<DriverBusHost&>(*this));
  if (const Status registered = bus_->Register(); !registered) {
    // The window works without it; orbeko-ctl then works alone.
    if (app_.options().verbose) {
      std::fprintf(stderr, "orbeko-driver: not serving orbeko-ctl on the session bus: %s\n",
                   registered.error().reason.c_str());
    }
    bus_.reset();
  }
}

bool CK410SDriverDlg::BusBusy() const {
  // The worker takes a request a moment after it is made: until then the request itself is the apply.
  return !session_.ApplyIdle() || busApply_;
}

Status CK410SDriverDlg::BusSwitchProfile(int slot) {
  return OnProfileClicked(slot);
}

Status CK410SDriverDlg::BusStartApply() {
  if (!session_.CanApply() || busApply_) return Failure{"an apply is running"};
  busApply_ = true;
  // A shown window holds its pages still under the progress window while the worker reads the profile,
  // as for its own apply; hidden in the tray, nothing can be edited meanwhile.
  busProgress_ = isVisible() && !isMinimized();
  app_.applyEvent->Set();
  // Queued before anything the worker posts, so the window is up before its progress arrives.
  if (busProgress_)
    QMetaObject::invokeMethod(
        this, [this] { progress_->RunModal(); }, Qt::QueuedConnection);
  return {};
}

void CK410SDriverDlg::BusProfileReplaced() {
  mainSet_->RefreshFromProfile();
  led_->RefreshFromProfile();
}

void CK410SDriverDlg::BusCountersReset() {
  sts_->ShowCountersReset();
}

void CK410SDriverDlg::BusShowWindow() {
  ShowFromTray();
}

QString CK410SDriverDlg::BusModel() const {
  return QString::fromStdString(app_.deviceModel);
}

void CK410SDriverDlg::BusRulesChanged() {
  LoadProgramRules();
}

void CK410SDriverDlg::BusFocusChanged(const FocusedProgram& focused) {
  // Only a source that is told from outside takes these; with X11 or wlroots the desktop is watched itself.
  if (reportedFocus_ && focusStarted_) reportedFocus_->Report(focused);
}

QString CK410SDriverDlg::TrayTip() const {
  const int slot = std::clamp(session_.profiles().currentSlot(), 0, 4);
  return QString::fromLatin1(kTitle) + QLatin1Char('\n') + Qs(UiTextOf(kProfileTips[slot]));
}

void CK410SDriverDlg::UpdateTrayTip() {
  if (tray_) tray_->setToolTip(TrayTip());
}

int CK410SDriverDlg::CurrentSlot() const {
  return session_.profiles().currentSlot();
}

bool CK410SDriverDlg::MousePresent() const {
  return session_.IsOpen() && !lost_;
}

bool CK410SDriverDlg::ApplyRunning() const {
  return startingUp_ || BusBusy() || switchApply_;
}

bool CK410SDriverDlg::WindowHasUnappliedChanges() const {
  // Hidden to the tray, the edits are still there to come back to: no switch loads over them either way.
  return session_.profiles().HasUnappliedChanges();
}

bool CK410SDriverDlg::IsOwnWindow(const FocusedProgram& focused) const {
  if (focused.pid != 0) return focused.pid == ::getpid();
  const QString ownId = QGuiApplication::desktopFileName();
  return (!focused.appId.empty() && Qs(focused.appId) == ownId) ||
         (!focused.executable.empty() && focused.executable == AppPaths::ExecutablePath());
}

void CK410SDriverDlg::StartFollowingFocus() {
  FocusSourceChoice choice = ChooseFocusSource(app_.paths.programFolder);
  focusSource_ = std::move(choice.source);
  reportedFocus_ = choice.reported;
  focusReason_ = choice.reason;
  if (app_.options().verbose) {
    std::fprintf(stderr, "orbeko-driver: focus source: %s, %s\n", focusSource_ ? focusSource_->name() : "(none)",
                 focusReason_.c_str());
  }
  switcher_ = std::make_unique<ProfileSwitcher>(static_cast<const SwitcherHost&>(*this),
                                                [this](int slot) { SwitchForFocus(slot); });
  switchTimer_ = new QTimer(this);
  switchTimer_->setSingleShot(true);
  connect(switchTimer_, &QTimer::timeout, this, [this] {
    switcher_->OnTick(ProfileSwitcher::Clock::now());
    ArmSwitchTimer();
  });
  LoadProgramRules();
}

void CK410SDriverDlg::LoadProgramRules() {
  if (!switcher_) return;
  std::vector<std::string> skipped;
  const std::string path = ProgramRules::PathIn(app_.paths.dataFolder);
  Result<ProgramRules> loaded = ProgramRules::Load(path, &skipped);
  for (const std::string& line : skipped) std::fprintf(stderr, "orbeko-driver: %s\n", line.c_str());
  if (!loaded) {
    // The rules stay as they were: a file that cannot be read now switches nothing off by itself.
    std::fprintf(stderr, "orbeko-driver: %s\n", loaded.error().reason.c_str());
    return;
  }
  switcher_->OnRulesChanged(*loaded);
  const bool follow = loaded->enabled() && focusSource_;
  if (follow && !focusStarted_) {
    if (const Status started =
            focusSource_->Start(watcher_, [this](const FocusedProgram& focused) { OnFocusedProgram(focused); });
        !started) {
      std::fprintf(stderr, "orbeko-driver: the focused program cannot be followed: %s\n",
                   started.error().reason.c_str());
      return;
    }
    focusStarted_ = true;
  } else if (!follow && focusStarted_) {
    focusSource_->Stop();
    focusStarted_ = false;
  }
  ArmSwitchTimer();
}

void CK410SDriverDlg::OnFocusedProgram(const FocusedProgram& focused) {
  if (!switcher_ || closing_) return;
  switcher_->OnFocus(focused, ProfileSwitcher::Clock::now());
  ArmSwitchTimer();
}

void CK410SDriverDlg::ArmSwitchTimer() {
  if (!switchTimer_) return;
  const std::optional<ProfileSwitcher::Clock::time_point> due = switcher_->NextDeadline();
  if (!due) {
    switchTimer_->stop();
    return;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - ProfileSwitcher::Clock::now());
  switchTimer_->start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
}

void CK410SDriverDlg::SwitchForFocus(int slot) {
  if (closing_ || !session_.CanApply()) return;
  if (const Status switched = OnProfileClicked(slot); !switched) {
    std::fprintf(stderr, "orbeko-driver: no switch to profile %d for the focused program: %s\n", slot + 1,
                 switched.error().reason.c_str());
    return;
  }
  if (mainSet_) mainSet_->RefreshFromProfile();
  if (led_) led_->RefreshFromProfile();
  if (const Status ready = session_.CheckApply(); !ready) {
    std::fprintf(stderr, "orbeko-driver: the focused program's profile %d is not applied: %s\n", slot + 1,
                 ready.error().reason.c_str());
    return;
  }
  switchApply_ = true;
  // The pages hold still while the worker reads the profile; a shown window takes no input meanwhile
  // instead of raising a progress window over the program the user just went to.
  setEnabled(false);
  app_.applyEvent->Set();
  if (bus_) bus_->ApplyStarted();
  if (switcher_) switcher_->OnApplyStarted();
}

bool CK410SDriverDlg::EndSwitchApply() {
  if (!switchApply_.exchange(false)) return false;
  setEnabled(true);
  return true;
}

void CK410SDriverDlg::OpenRulesWindow() {
  const std::string path = ProgramRules::PathIn(app_.paths.dataFolder);
  std::vector<std::string> skipped;
  Result<ProgramRules> loaded = ProgramRules::Load(path, &skipped);
  for (const std::string& line : skipped) std::fprintf(stderr, "orbeko-driver: %s\n", line.c_str());
  if (!loaded) {
    // Nothing to edit that could be saved over it: the file stays as it is.
    app_.notifier().ShowSystemMessage(WithReason(UiTextOf("str_rules_save_failed"), loaded.error().reason));
    return;
  }
  CDlgRules::Context context{app_.notifier(), *std::move(loaded),
                             [this] {
                               std::vector<FocusedProgram> programs =
                                   focusSource_ ? focusSource_->OpenPrograms() : std::vector<FocusedProgram>{};
                               // The program's own window is no program to switch for (X11 lists it without its
                               // process).
                               std::erase_if(programs,
                                             [this](const FocusedProgram& program) { return IsOwnWindow(program); });
                               return programs;
                             },
                             [this, path](const ProgramRules& rules) -> Status {
                               Status saved = rules.Save(path);
                               if (saved) LoadProgramRules();
                               return saved;
                             },
                             // Before the mouse is open nothing has been chosen yet, and nothing is said.
                             switcher_ && !focusSource_ ? UiTextOf("str_rules_unseen") : std::string()};
  CDlgRules window(std::move(context), this);
  window.exec();
}

void CK410SDriverDlg::OnButtonActivity(std::uint32_t code, qintptr data) {
  PostMessage(sts_, msg::kStatsMouseEvent, code, data);
  const int index = ButtonOfCode(code);
  if (index < 0) return;
  const ButtonAssignment& button = profiles().current().buttons[index];
  if (button.functionCode != kFunctionAdvanced) return;
  const std::string path = TargetPathOf(button);
  if (path.empty()) return;
  int ok = 1;
  switch (button.actionKind) {
    case kActionPlaySound:
      ok = shell_.PlaySound(path);
      break;
    case kActionRunProgram:
      ok = shell_.Run(path, {});
      break;
    // A path with spaces stays one argument: no quoting is needed without a shell.
    case kActionOpenFile:
    case kActionOpenFolder:
      ok = shell_.Open(path);
      break;
    default:
      break;
  }
  if (!ok) std::fprintf(stderr, "orbeko-driver: %s\n", shell_.lastError().c_str());
}

void CK410SDriverDlg::OnArrivalOpened(bool opened) {
  opened = session_.FinishArrival(opened);
  if (closing_) return;
  if (!opened) {
    ShowNotFound();
    RequestClose();
    return;
  }
  ReadFirmwareVersion();
  app_.hooks().InstallHooks(&sink_);
  if (bus_) bus_->MouseCame();
  if (switcher_) switcher_->OnMouseArrived();
  if (!session_.ApplyIdle()) {
    session_.ApplyHandled();
    applyButton_->SetSelected(false);
    return;
  }
  app_.notifier().ShowCountdownNotice(
      FormatText(BuiltInText("The %s gaming mouse is found.", "发现%s游戏鼠标."), {app_.deviceModel}));
}

void CK410SDriverDlg::MouseRemoved(bool applyRunning) {
  if (closing_) return;
  if (bus_) bus_->MouseWent();
  if (switcher_) switcher_->OnMouseGone();
  app_.hooks().RemoveHooks();
  // A running apply fails on its next command and reports that itself.
  if (applyRunning) return;
  // The program ends after this notice: a plug while it is shown needs a new start, not a "found".
  lost_ = true;
  session_.IgnoreArrivals();
  ShowNotFound();
  RequestClose();
}

void CK410SDriverDlg::ShowNotFound() {
  std::string text =
      FormatText(BuiltInText("The %s gaming mouse cannot be found.", "没有找到%s游戏鼠标."), {app_.deviceModel});
  // Standard error adds the link's reason to the notice's first line; the notice keeps its own words.
  std::string line = WithReason(text, session_.lastOpenError());
  if (session_.lastOpenFailure() == LinkFailure::kAccessDenied) {
    text += "\n" + MouseAccessMissingText();
    line += "\n" + MouseAccessMissingText();
  }
  std::fprintf(stderr, "orbeko-driver: %s\n", line.c_str());
  app_.notifier().ShowCountdownNotice(text);
}

void CK410SDriverDlg::ShowHint(int hint) {
  statusText_ = Qs(HoverHintText(hint, profiles().current()));
  update(ToQRect(mw::kStatusLine));
}

std::vector<int> CK410SDriverDlg::HintsAt(const QPoint& point) const {
  std::vector<int> hints;
  auto test = [&](const CIrrButton* button, int hint) {
    if (button && button->geometry().adjusted(-1, -1, 1, 1).contains(point)) hints.push_back(hint);
  };
  for (int i = 0; i < kPageCount; ++i) test(tabs_[static_cast<std::size_t>(i)], kFirstTabHint + i);
  for (int i = 0; i < 5; ++i) test(profileButtons_[static_cast<std::size_t>(i)], kFirstProfileHint + i);
  test(applyButton_, kApplyHint);
  return hints;
}

void CK410SDriverDlg::mouseMoveEvent(QMouseEvent* event) {
  if (!statusText_.isEmpty()) {
    statusText_.clear();
    update(ToQRect(mw::kStatusLine));
  }
  for (int hint : HintsAt(event->position().toPoint())) PostMessage(this, msg::kShowHint, 0, hint);
  QDialog::mouseMoveEvent(event);
}

void CK410SDriverDlg::mousePressEvent(QMouseEvent* event) {
  // Dragging the face moves the window through the window system, which also works on Wayland.
  if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
  QDialog::mousePressEvent(event);
}

void CK410SDriverDlg::paintEvent(QPaintEvent*) {
  // What the first page does not need is built once the window has shown it.
  if (!pagesStarted_) QMetaObject::invokeMethod(this, &CK410SDriverDlg::EnsurePages, Qt::QueuedConnection);
  QPainter painter(this);
  painter.drawPixmap(0, 0, face_.normal.get());
  const QRect status = ToQRect(mw::kStatusLine);
  statusTips_.Clear();
  if (!statusText_.isEmpty()) {
    painter.setPen(QColor(190, 190, 190));
    // A hint takes two lines and smaller letters before it is cut; a cut one is whole in the tooltip.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    bool drawn = false;
    for (int pixelHeight = 14; pixelHeight >= kMinFittedPixelHeight && !drawn; --pixelHeight) {
      painter.setFont(SkinFont(pixelHeight, 300));
      if (painter.fontMetrics().boundingRect(status, flags, statusText_).height() <= status.height()) {
        painter.drawText(status, flags, statusText_);
        drawn = true;
      }
    }
    if (!drawn) statusTips_.Draw(painter, status, statusText_, Qt::AlignLeft, 14, 300);
  } else if (app_.options().emulate) {
    // Between hints the line says that nothing here reaches a real mouse.
    painter.setPen(QColor(140, 140, 140));
    painter.setFont(SkinFont(14, 300));
    painter.drawText(status, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromUtf8(BuiltInText("Emulated mouse (--emulate)", "模拟鼠标 (--emulate)")));
  }
  const QRect model = ToQRect(mw::kModelName);
  painter.setFont(SkinFont(16, 800));
  painter.setPen(QColor(64, 196, 221));
  painter.drawText(model, Qt::AlignCenter,
                   QFontMetrics(painter.font()).elidedText(Qs(app_.deviceModel), Qt::ElideRight, model.width()));
}

bool CK410SDriverDlg::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The session manager's "die" at the end of the desktop session arrives as the application's quit.
  if (type == QEvent::Quit && watched == qApp) {
    RequestClose();
    return true;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  // Edits take Enter themselves (a rename ends with it), and a recording page records every key.
  if (qobject_cast<QLineEdit*>(widget) || (macro_ && macro_->TakesOwnKeys())) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (CPage::IsSwallowedKey(key->key())) return true;
  if (type == QEvent::KeyPress && key->key() == Qt::Key_F4 && (key->modifiers() & Qt::AltModifier)) {
    HideToTray();
    return true;
  }
  return false;
}

void CK410SDriverDlg::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape never end the dialog.
  if (CPage::IsSwallowedKey(event->key())) return event->accept();
  QDialog::keyPressEvent(event);
}

void CK410SDriverDlg::reject() {}

void CK410SDriverDlg::closeEvent(QCloseEvent* event) {
  if (closing_) return event->accept();
  // The window system's close (Alt+F4 through the window manager) hides like the close button.
  event->ignore();
  HideToTray();
}

void CK410SDriverDlg::StartUpdater() {
  const std::string updater = app_.paths.programFolder + "/orbeko_update/OrbekoUpdate";
  if (!QFileInfo::exists(Qs(updater))) return;
  if (!shell_.Run(updater, {})) std::fprintf(stderr, "orbeko-driver: %s\n", shell_.lastError().c_str());
}

void CK410SDriverDlg::SaveSession() {
  if (sts_) sts_->SaveStatistics();
}

void CK410SDriverDlg::RequestClose() {
  if (closing_ || closeRequested_) return;
  closeRequested_ = true;
  QMetaObject::invokeMethod(this, &CK410SDriverDlg::CloseWhenUnwound, Qt::QueuedConnection);
}

bool CK410SDriverDlg::AtMainLoopLevel() const {
  return QThread::currentThread()->loopLevel() <= startLoopLevel_ + (mainLoopRunning_ ? 1 : 0);
}

void CK410SDriverDlg::CloseWhenUnwound() {
  if (closing_) return;
  if (!AtMainLoopLevel()) {
    // Inside a box's loop (or still starting): the boxes go, and the closing order waits until the
    // code that opened them has returned. A box opened meanwhile goes the same way.
    CloseModalWindows();
    QTimer::singleShot(kUnwindPollMs, this, &CK410SDriverDlg::CloseWhenUnwound);
    return;
  }
  CloseWindow();
}

void CK410SDriverDlg::CloseModalWindows() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == this || !window->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
      dialog->reject();  // the box's cancel (or only) answer; a chooser so closed writes nothing
    } else if (window->windowType() == Qt::Popup) {
      window->close();
    }
  }
}

void CK410SDriverDlg::CloseWindow() {
  if (closing_) return;
  closing_ = true;
  if (updaterTimer_) updaterTimer_->stop();
  if (switchTimer_) switchTimer_->stop();
  // KWin's script goes with the program that loaded it.
  if (focusStarted_) focusSource_->Stop();
  focusStarted_ = false;
  delete tray_;
  tray_ = nullptr;
  if (languagePopup_) languagePopup_->close();
  // Pages in their order; the statistics page saves its counters as it goes.
  SaveSession();
  auto destroy = [](auto*& page) {
    delete page;
    page = nullptr;
  };
  destroy(mainSet_);
  destroy(mouse_);
  destroy(led_);
  destroy(macro_);
  destroy(sts_);
  destroy(support_);
  termination_.reset();
  // Off the bus before the mouse closes: a command line that asks now works alone instead.
  bus_.reset();
  app_.hooks().RemoveHooks();
  app_.hooks().ForgetWindow(&sink_);
  session_.Shutdown();
  if (updater_) updater_->StopWorker();
  DefaultSleeper().Sleep(kCloseWaitMs);
  finished_ = true;
  hide();
  Q_EMIT closed();
}

}  // namespace orbeko
