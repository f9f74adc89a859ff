// Renders the README's pictures of the windows into a folder, on the offscreen platform with the emulated
// mouse: the main window and its pages, the assignment dialog, the model chooser, the program profiles
// window, the mouse pictures, the macro page, and every page in the languages with the longest words
// (language-<index>-<n>.png).
//   screenshots FOLDER        (scripts/screenshots.sh runs it from the build)
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CDlgModel.h"
#include "app/CK410SDriverApp.h"
#include "app/CK410SDriverDlg.h"
#include "buttons/CDlgMainSet.h"
#include "buttons/CMouseDlg.h"
#include "buttons/CSettingDlg.h"
#include "buttons/CSetting_AdvanceDlg.h"
#include "buttons/CSetting_BaseDlg.h"
#include "buttons/CSetting_MacroDlg.h"
#include "buttons/CSetting_SingleComboDlg.h"
#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CDlgInfo.h"
#include "controls/CIrrButton.h"
#include "controls/CListBoxEx.h"
#include "controls/CMenuEx.h"
#include "controls/MenuExLibrary.h"
#include "controls/SkinResources.h"
#include "controls/WindowMessages.h"
#include "lighting/CDlgLEDSet.h"
#include "macro/CDlgMacro.h"
#include "platform/PostMessage.h"
#include "platform/TextUtil.h"
#include "stats/CDlgSts.h"
#include "support/CDlgRules.h"
#include "support/CDlgSupport.h"

namespace orbeko {
namespace {

// Language number handed to SetLanguage by every scene; LongestLanguages also starts from it
// before switching to each of its own languages.
constexpr int kEnglish = 2;

// Set once by main before any scene runs; Save joins each picture name onto it.
QString outFolder;
// Cleared by any failed save. Later pictures are still written, but main then returns 1, so one
// missing file fails the whole run.
bool allSaved = true;

template <typename Picture>
void Save(const Picture& picture, const QString& name) {
  const QString path = QDir(outFolder).filePath(name);
  if (!picture.save(path)) {
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    allSaved = false;
  }
}

// Messages are answered as a user who presses OK would; nobody reads them.
class SilentNotifier final : public UserNotifier {
 public:
  int ShowInfoBox(const std::string&, bool) override { return 1; }
  int ShowCountdownNotice(const std::string&) override { return 2; }
  void ShowSystemMessage(const std::string&) override {}
};

// Sets an environment variable for the life of a scene and puts the old value back.
class EnvOverride {
 public:
  // Keeps only the name pointer, so the name must outlive the object, as the string literals given
  // to the scene's members do. old_ stays empty when the variable was unset, and the destructor
  // then unsets it instead of setting an empty value.
  EnvOverride(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvOverride() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The main window with the emulated K46 in a fresh data folder, input hooks off.
class MainWindowScene {
 public:
  // By the time this body runs, the members below have already set XDG_DATA_HOME to the fresh
  // temporary folder and turned the input hooks off. The app and dialog are therefore built with
  // both in force.
  MainWindowScene() {
    // Seeds the fresh data folder with a DeviceModel.ini naming K46 before the app is built.
    const std::string data = dataHome_.path().toStdString() + "/ORBEKO/7316";
    std::filesystem::create_directories(data);
    std::ofstream(data + "/DeviceModel.ini") << "[Orbeko]\nDeviceModel=K46\n";
    app_ = std::make_unique<CK410SDriverApp>(DriverOptions{.emulate = true}, std::make_unique<SilentNotifier>());
    // Without the menu library no scene can run, so the whole program stops with status 1 instead
    // of saving broken pictures.
    if (!app_->Prepare(ORBEKO_MENUEX)) {
      std::fprintf(stderr, "screenshots: the menu library %s does not load\n", ORBEKO_MENUEX);
      std::exit(1);
    }
    app_->paths.programFolder = ORBEKO_BIN_DIR;
    dialog_ = std::make_unique<CK410SDriverDlg>(*app_);
    // No firmware-mode mouse to look for: the look would only wait.
    dialog_->firmwareHandOff = nullptr;
    if (!dialog_->Initialize()) {
      std::fprintf(stderr, "screenshots: the main window does not start\n");
      std::exit(1);
    }
    QCoreApplication::processEvents();
  }
  // The dialog was built from *app_, so it goes first. The environment overrides are restored only
  // after both are gone, and the temporary folder is removed last.
  ~MainWindowScene() {
    dialog_.reset();
    app_.reset();
  }

  CK410SDriverDlg& dialog() { return *dialog_; }
  CK410SDriverApp& app() { return *app_; }
  // processEvents delivers the posted message, so a grab right after the call already shows the
  // new language.
  void SetLanguage(int language) {
    PostMessage(dialog_.get(), msg::kSetLanguage, 0, language);
    QCoreApplication::processEvents();
  }
  // A real left click at the button's centre, so the tab changes as it would for a user.
  void ClickTab(int tab) {
    CIrrButton* button = dialog_->tabButton(tab);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  }
  // The dialog is built but not shown; callers call show themselves before grabbing it.
  std::unique_ptr<CSettingDlg> OpenAssignment(int index) {
    return std::make_unique<CSettingDlg>(index, QStringLiteral("Click"), dialog_->macros(), &app_->hooks(),
                                         dialog_->mainSetPage());
  }
  // Zeroes the whole slot first, so nothing from an earlier macro remains beside the new size,
  // magic, id and name.
  void PutMacro(int slot, std::int32_t id, const char* name) {
    MacroRecord& m = dialog_->macros().slot(slot);
    std::memset(&m, 0, sizeof m);
    m.size = kMacroMinSize;
    m.magic = kMacroMagic;
    m.id = id;
    m.SetName(name);
  }

 private:
  // Declaration order matters: dataHome_ must exist before xdg_ reads its path, and both overrides
  // are constructed before the constructor body starts the app.
  QTemporaryDir dataHome_;
  EnvOverride xdg_{"XDG_DATA_HOME", dataHome_.path().toStdString()};
  EnvOverride hooks_{"ORBEKO_INPUT_HOOKS", "none"};
  std::unique_ptr<CK410SDriverApp> app_;
  std::unique_ptr<CK410SDriverDlg> dialog_;
};

// A few rules, and the programs a desktop might have open beside them.
ProgramRules SampleRules() {
  // Four enabled rules keyed in different ways (two paths, an application id, a store id), mapped
  // to profiles 1, 3, 2 and 4.
  ProgramRules rules;
  rules.SetEnabled(true);
  rules.Set("/home/user/.local/share/Steam/steamapps/common/Counter-Strike Global Offensive/csgo_linux64", 1);
  rules.Set("org.kde.krita", 3);
  rules.Set("/usr/games/supertuxkart", 2);
  rules.Set("steam_app_1091500", 4);
  return rules;
}

std::vector<FocusedProgram> SampleOpenPrograms() {
  return {{"/usr/lib/firefox/firefox", "firefox", "", "", 0},
          {"/usr/bin/foot", "foot", "", "", 0},
          {"", "org.gnome.Nautilus", "", "", 0},
          {"/opt/blender/blender", "", "Blender", "blender", 0}};
}

// The window as its owner would open it, with a failing save when `saveFails`.
std::unique_ptr<CDlgRules> OpenRulesWindow(UserNotifier& notifier, QWidget* parent, std::string focusNote = {},
                                           bool saveFails = false) {
  // The save callback returns a Failure carrying the given reason when saveFails is set, and an
  // empty Status otherwise. The window is shown and events are processed before it is returned, so
  // it is laid out when grabbed.
  auto window = std::make_unique<CDlgRules>(
      CDlgRules::Context{notifier, SampleRules(), &SampleOpenPrograms,
                         [saveFails](const ProgramRules&) -> Status {
                           if (saveFails) return Failure{"cannot write ProgramProfiles.ini: No space left on device"};
                           return {};
                         },
                         std::move(focusNote)},
      parent);
  window->show();
  QCoreApplication::processEvents();
  return window;
}

// The window with its open popup menu drawn where the popup sits on the screen.
QPixmap WithOpenMenu(CDlgRules& window) {
  // The popup is a window of its own, so window.grab() leaves it out. Both are drawn onto a sheet
  // covering their union. For example, with the window at (100,100) sized 400x300 and a 120x200
  // menu at (450,150), at is (350,50) and the sheet is 470x300.
  QPixmap shot = window.grab();
  CMenuEx* menu = window.openMenu();
  if (!menu) return shot;
  // If the menu sits left of or above the window, at is negative. The union's top-left is then
  // negative too, and subtracting it shifts both pictures into the sheet.
  const QPoint at = menu->pos() - window.pos();
  const QRect all = QRect(QPoint(0, 0), shot.size()).united(QRect(at, menu->size()));
  QPixmap sheet(all.size());
  // Only the parts of the sheet covered by neither picture keep this colour.
  sheet.fill(QColor(0x30, 0x34, 0x3a));
  QPainter painter(&sheet);
  painter.drawPixmap(-all.topLeft(), shot);
  painter.drawPixmap(at - all.topLeft(), menu->grab());
  painter.end();
  return sheet;
}

// The lighting, statistics and support pages with a little in them.
void LightingStatisticsAndSupport() {
  MainWindowScene scene;
  CK410SDriverDlg& dialog = scene.dialog();
  scene.SetLanguage(kEnglish);
  ProfileConfig& p = dialog.profiles().current();
  p.ledMode = 2;
  p.ledCustomColor = 0;
  p.ledSwatchIndex = 9;
  // The packed value holds the bytes 1, 193 and 250 from low to high, which gives 16433409.
  p.ledColor = 1 | (193 << 8) | (250 << 16);
  // The profile fields are changed directly, so the page is refreshed from the profile to show
  // them.
  dialog.ledPage()->RefreshFromProfile();
  scene.ClickTab(1);
  PostMessage(&dialog, msg::kShowHint, 0, 29);
  QCoreApplication::processEvents();
  Save(dialog.grab(), QStringLiteral("lighting-page.png"));

  // All 1555 posted events wait in the queue until the processEvents call below delivers them,
  // before the statistics tab is shown.
  for (int i = 0; i < 1234; ++i) PostMessage(dialog.statsPage(), msg::kStatsMouseEvent, 0x201, 0);
  for (int i = 0; i < 321; ++i) PostMessage(dialog.statsPage(), msg::kStatsMouseEvent, 0x20A01, 0);
  QCoreApplication::processEvents();
  scene.ClickTab(3);
  QCoreApplication::processEvents();
  Save(dialog.grab(), QStringLiteral("statistics-page.png"));

  dialog.supportPage()->SetFirmwareVersionText(QStringLiteral("15"));
  scene.ClickTab(4);
  QCoreApplication::processEvents();
  Save(dialog.grab(), QStringLiteral("support-page.png"));
}

// The program profiles window in English with its add menu open.
void RulesWindow() {
  MainWindowScene scene;
  scene.SetLanguage(kEnglish);
  SilentNotifier notifier;
  // The main dialog is the parent. Because window is declared after scene, it is destroyed first,
  // so the parent never deletes a child the unique_ptr still owns.
  auto window = OpenRulesWindow(notifier, &scene.dialog());
  window->list()->setCurrentRow(1);
  window->OpenAddMenu();
  QCoreApplication::processEvents();
  Save(WithOpenMenu(*window), QStringLiteral("rules-window.png"));
}

void MainWindow() {
  MainWindowScene scene;
  scene.SetLanguage(kEnglish);
  PostMessage(&scene.dialog(), msg::kShowHint, 0, 11);
  QCoreApplication::processEvents();
  Save(scene.dialog().grab(), QStringLiteral("main-window-k46.png"));
}

// The chooser in English with K45 chosen, beside the Chinese one.
void ModelChooser() {
  // No main window here: the chooser gets its own paths in a temporary folder, and a menu library
  // whose create returns 1 and whose destroy does nothing.
  QTemporaryDir dir;
  AppPaths paths;
  paths.programFolder = "/opt/orbeko";
  paths.dataFolder = dir.path().toStdString();
  paths.deviceModelIniPath = paths.dataFolder + "/DeviceModel.ini";
  // The menu is never opened here.
  MenuExLibrary menu;
  menu.create = [](void*, int32_t, const MenuExPoint*, uint32_t, uint32_t, uint32_t, const uint16_t*, const uint16_t*,
                   const uint16_t*, const uint16_t*, const uint16_t*, const uint16_t*, const uint16_t*, const uint16_t*,
                   const MenuExItem*, int32_t) { return 1; };
  menu.destroy = [] {};
  std::string model = "NULL";
  // chineseUi is a global read when each chooser is built: 0 for the first, 1 for the second, and
  // back to 0 at the end so later scenes are not affected.
  chineseUi = 0;
  CDlgModel english(paths, model, &menu);
  PostMessage(&english, MENUEX_ITEM_CHOSEN, 0, 37);
  // Delivers only the English chooser's posted message, before the Chinese chooser is built.
  QCoreApplication::sendPostedEvents(&english, kPostedMessageEventType);
  chineseUi = 1;
  CDlgModel chinese(paths, model, &menu);
  const QPixmap a = english.grab(), b = chinese.grab();
  // Layout: a 10 px margin, the first picture, a 10 px gap, the second picture, a 10 px margin. A
  // 300 px wide picture gives a 630 px sheet, with the second picture at x 320.
  QPixmap sheet(a.width() * 2 + 30, a.height() + 20);
  sheet.fill(QColor(0x30, 0x34, 0x3a));
  QPainter painter(&sheet);
  painter.drawPixmap(10, 10, a);
  painter.drawPixmap(a.width() + 20, 10, b);
  painter.end();
  Save(sheet, QStringLiteral("model-chooser.png"));
  chineseUi = 0;
}

// The button page with a few buttons changed, and the assignment dialog on its four pages.
void ButtonPageAndAssignmentDialog() {
  MainWindowScene scene;
  CK410SDriverDlg& dialog = scene.dialog();
  scene.SetLanguage(kEnglish);
  CDlgMainSet* p = dialog.mainSetPage();
  // The runner replaces the dialog's own run. It picks row 1 on the basic page, presses OK and
  // returns the result, so OpenAssignment(3) finishes without waiting for input.
  p->SetDialogRunner([](CSettingDlg& d) {
    d.SelectPage(CSettingDlg::kBasicPage);
    d.basicPage()->list()->setCurrentRow(1);
    d.OnOk();
    return d.QDialog::result();
  });
  p->OpenAssignment(3);
  PostMessage(&dialog, msg::kShowHint, 0, CDlgMainSet::kHintDpi);
  QCoreApplication::processEvents();
  Save(dialog.grab(), QStringLiteral("button-settings.png"));

  // Filled before the dialog is opened, so the dialog starts with these two macros in slots 0 and
  // 1.
  scene.PutMacro(0, 0x16000001, "Reload");
  scene.PutMacro(1, 0x16000002, "Grenade toss");
  auto d = scene.OpenAssignment(2);
  d->show();
  d->comboPage()->OnCapturedKey(0xA2, 0);
  d->comboPage()->OnCapturedKey('S', 0);
  // A 2x2 grid with 10 px gaps: page n goes to column (n-1)%2 and row (n-1)/2. Page 3, for
  // example, is drawn at (0, height+10).
  QImage sheet(d->width() * 2 + 10, d->height() * 2 + 10, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int n = 1; n <= 4; ++n) {
    d->SelectPage(n);
    if (n == CSettingDlg::kMacroPage) {
      // The selection message for game row 21 is delivered first; the game and macro rows are then
      // set on the lists themselves.
      PostMessage(d->macroPage(), CListBoxEx::kMsgListSelChange, skin::macrochoice::kGameListId, 21);
      QCoreApplication::processEvents();
      d->macroPage()->gameList()->setCurrentRow(21);
      d->macroPage()->macroList()->setCurrentRow(1);
    }
    if (n == CSettingDlg::kBasicPage) d->basicPage()->list()->setCurrentRow(1);
    if (n == CSettingDlg::kAdvancedPage) {
      // The chooser is replaced by one that always returns a fixed path, so Browse(0) fills the
      // field without opening a file dialog.
      d->advancedPage()->SetChooser([](int, QWidget*) {
        return std::optional<QString>(QStringLiteral("/usr/share/sounds/alsa/Front_Center.wav"));
      });
      d->advancedPage()->Browse(0);
    }
    QCoreApplication::processEvents();
    painter.drawPixmap(((n - 1) % 2) * (d->width() + 10), ((n - 1) / 2) * (d->height() + 10), d->grab());
  }
  painter.end();
  Save(sheet, QStringLiteral("assignment-dialog.png"));
}

// Every page, the assignment dialog's four pages and the longest message, in the languages with the
// longest words, for a person to look at: language-<index>-<n>.png.
void LongestLanguages() {
  MainWindowScene scene;
  CK410SDriverDlg& dialog = scene.dialog();
  scene.SetLanguage(kEnglish);
  // Each language yields 12 pictures: 5 tabs, 4 assignment pages, the profiles window and 2
  // message boxes. They are numbered language-<language>-0 to language-<language>-11.
  for (const int language : {3, 5, 10, 4, 11, 7}) {
    scene.SetLanguage(language);
    std::vector<QPixmap> shots;
    for (int tab = 0; tab < 5; ++tab) {
      scene.ClickTab(tab);
      // Tab 0 shows the DPI hint; every other tab shows hint 29.
      PostMessage(&dialog, msg::kShowHint, 0, tab == 0 ? CDlgMainSet::kHintDpi : 29);
      QCoreApplication::processEvents();
      shots.push_back(dialog.grab());
    }
    scene.ClickTab(0);
    // Tab 0 is selected again first, so the dialog is opened over the button page.
    auto d = scene.OpenAssignment(2);
    d->show();
    for (int n = 1; n <= 4; ++n) {
      d->SelectPage(n);
      QCoreApplication::processEvents();
      shots.push_back(d->grab());
    }
    {
      // The inner block destroys the profiles window and its notifier before the message boxes are
      // built.
      SilentNotifier notifier;
      auto rules = OpenRulesWindow(notifier, &dialog, "This desktop does not tell which program has the focus.");
      rules->OpenProfileMenu(0);
      QCoreApplication::processEvents();
      shots.push_back(WithOpenMenu(*rules));
    }
    CDlgInfo box(&dialog);
    box.SetMessageText(FormatText(UiTextOf("str_msg2"), {"/home/user/Documents/Macros/grenade toss.cfg"}).c_str());
    box.SetWithCancel(true);
    box.Initialise();
    shots.push_back(box.grab());
    CDlgInfo saveFailed(&dialog);
    saveFailed.SetMessageText(QString::fromStdString(
        WithReason(UiTextOf("str_rules_save_failed"), "cannot write ProgramProfiles.ini: No space left on device")));
    saveFailed.Initialise();
    shots.push_back(saveFailed.grab());
    for (std::size_t i = 0; i < shots.size(); ++i) {
      Save(shots[i], QStringLiteral("language-%1-%2.png").arg(language).arg(i));
    }
  }
}

// Two models' mouse pages, each at rest, with every spot hovered and with every spot pressed.
void MousePages() {
  namespace mousepage = skin::mousepage;
  const QSize page = ToQSize(mousepage::kSize);
  // Six pictures wide: for each of the two models, the page at rest, then its over and down
  // pictures, each followed by a 10 px gap.
  QPixmap sheet(10 + 6 * (page.width() + 10), page.height() + 20);
  sheet.fill(QColor(0x30, 0x34, 0x3a));
  QPainter painter(&sheet);
  int x = 10;
  for (const char* model : {"K45", "K410"}) {
    CMouseDlg dlg(model);
    painter.drawPixmap(x, 10, dlg.grab());
    x += page.width() + 10;
    for (const char* picture : {mousepage::kPictures.over, mousepage::kPictures.down}) {
      // The over and down pictures come straight from the model's skin folder, not from the
      // dialog.
      painter.drawPixmap(x, 10,
                         LoadSkinPixmap(QString::fromLatin1(model) + QLatin1Char('/') + QString::fromLatin1(picture)));
      x += page.width() + 10;
    }
  }
  painter.end();
  Save(sheet, QStringLiteral("mouse-pages.png"));
}

// A few macros, one with keys, pauses and a movement, the key row open.
void MacroPage() {
  MainWindowScene scene;
  CK410SDriverDlg& dialog = scene.dialog();
  scene.SetLanguage(kEnglish);
  dialog.show();
  dialog.activateWindow();
  scene.ClickTab(2);
  CDlgMacro* page = dialog.macroPage();
  std::uint32_t now = 1000;
  // The page reads time from now, so timings are fixed. Each new macro adds 7 first; the two
  // macros leave now at 1014.
  page->SetClock([&now] { return now; });
  const auto newMacro = [&](const QString& name) {
    now += 7;
    page->NewMacro();
    // The name is typed only if the list opened an editor for the new macro; otherwise the macro
    // keeps its default name.
    if (QLineEdit* edit = page->macroList()->editor()) {
      edit->selectAll();
      QTest::keyClicks(edit, name);
      QTest::keyClick(edit, Qt::Key_Return);
      QCoreApplication::processEvents();
    }
  };
  constexpr std::uint32_t kUp = 0x80;
  newMacro(QStringLiteral("Reload"));
  newMacro(QStringLiteral("Grenade toss"));
  page->ToggleRecording();
  // For each key, a press 120 after the previous step and a release 45 later, marked by kUp.
  // Starting from 1014, the first pair lands at 1134 and 1179, and the last at 1464 and 1509.
  for (std::uint32_t vk : {0x47u, 0x34u, 0x20u}) {
    now += 120;
    page->OnRecordedInput(vk, 0);
    now += 45;
    page->OnRecordedInput(vk, kUp);
  }
  page->ToggleRecording();
  page->OnInsertEvent();
  // A movement row is inserted with 40 and -12 in its two fields, confirmed by OnMoveOk.
  page->OnOption(CDlgMacro::kMoveRow);
  page->moveEdit(false)->setText(QStringLiteral("40"));
  page->moveEdit(true)->setText(QStringLiteral("-12"));
  page->OnMoveOk();
  // A key row is then inserted at row 3, and one key is captured into it while the row is still
  // open.
  page->eventList()->setCurrentRow(3);
  page->OnInsertEvent();
  page->OnOption(CDlgMacro::kKeyRow);
  page->OnRecordedInput(0xA2, 0);
  PostMessage(&dialog, msg::kShowHint, 0, 47);
  QCoreApplication::processEvents();
  Save(dialog.grab(), QStringLiteral("macro-page.png"));
}

}  // namespace
}  // namespace orbeko

int main(int argc, char** argv) {
  // Status 2 for wrong usage, 1 when the folder cannot be created, and 1 when any picture failed
  // to save.
  if (argc != 2) {
    std::fprintf(stderr, "usage: screenshots FOLDER\n");
    return 2;
  }
  // The platform must be chosen before QApplication is built. A value already set by the caller is
  // kept.
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  orbeko::outFolder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(orbeko::outFolder)) {
    std::fprintf(stderr, "screenshots: cannot create %s\n", argv[1]);
    return 1;
  }
  // Set before any scene, since every scene's widgets and MousePages load pictures from the skins.
  orbeko::SetSkinRoot(QStringLiteral(ORBEKO_SKINS_DIR));
  // Each scene builds and tears down its own windows, so the order affects only the shared
  // globals, which each scene sets for itself.
  orbeko::LightingStatisticsAndSupport();
  orbeko::MainWindow();
  orbeko::RulesWindow();
  orbeko::ModelChooser();
  orbeko::ButtonPageAndAssignmentDialog();
  orbeko::LongestLanguages();
  orbeko::MousePages();
  orbeko::MacroPage();
  return orbeko::allSaved ? 0 : 1;
}
