// The real orbeko-driver on the emulated mouse under an X server, driven with xdotool as a user would:
// the model chooser on a fresh data folder, the main window, a button assigned through the assignment
// dialog, apply, an unplugged mouse, a kill.
#include <signal.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cstring>
#include <filesystem>

#include "app/FirstStart.h"
#include "config/ProfileConfig.h"
#include "controls/SkinLayout.h"
#include "support/TestSupport.h"
#include "support/Xdo.h"

namespace orbeko {
namespace {

using test::ScopedEnv;
using test::TempDir;

const QString kMainTitle = QStringLiteral("Orbeko K-Gaming Mouse Driver");
const QString kChooserTitle = QStringLiteral("Select Orbeko device model");
constexpr int kEnglish = 2;  // language index

using test::ClickAt;
using test::WaitForWindow;
using test::WindowOf;
using test::Xdotool;

int VisibleWindowCount(qint64 pid) {
  return static_cast<int>(test::VisibleWindowsOf(pid).size());
}

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("DISPLAY").isEmpty()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  }
  void TearDown() override {
    if (driver_.state() != QProcess::NotRunning) {
      driver_.kill();
      driver_.waitForFinished();
    }
  }
  std::string DataFolder() const { return dataDir_.path() + "/ORBEKO/7316"; }
  // A data folder that has been used before: its files there, the model chosen, English saved.
  void WriteModel(const char* model) {
    AppPaths paths;
    paths.dataFolder = DataFolder();
    ASSERT_TRUE(SeedDataFolder(paths, kEnglish));
    test::WriteFile(DataFolder() + "/DeviceModel.ini", std::string("[Orbeko]\nDeviceModel=") + model + "\n");
  }
  void Start() {
    driver_.setProgram(QStringLiteral(ORBEKO_DRIVER));
    driver_.setArguments({QStringLiteral("--emulate"), QStringLiteral("--trace-hid")});
    driver_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    driver_.start();
    ASSERT_TRUE(driver_.waitForStarted());
  }
  QString Trace() { return trace_ += QString::fromUtf8(driver_.readAllStandardError()); }

  TempDir runtimeDir_, dataDir_;
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", runtimeDir_.path()};
  ScopedEnv data_{"XDG_DATA_HOME", dataDir_.path()};
  ScopedEnv hooks_{"ORBEKO_INPUT_HOOKS", "none"};
  QProcess driver_;
  QString trace_;
};

TEST_F(ProgramRunTest, ChooseTheModelThenApplyReachesTheMouseAndSavesTheProfile) {
  Start();
  const QString chooser = WaitForWindow(driver_.processId(), kChooserTitle);
  ASSERT_FALSE(chooser.isEmpty()) << "the model chooser did not appear";
  // The model button opens the menu below it; K46 is its fourth row of 24 pixels.
  ClickAt(chooser, 166, 95);
  // The menu is a window of its own: wait until it is up (a busy machine may take a while).
  ASSERT_TRUE(QTest::qWaitFor([&] { return VisibleWindowCount(driver_.processId()) > 1; }, 10000));
  QTest::qWait(200);
  ClickAt(chooser, 120, 106 + 3 * 24 + 12);
  QTest::qWait(300);
  ClickAt(chooser, 273, 143);  // OK

  const QString main = WaitForWindow(driver_.processId(), kMainTitle);
  ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
  // A first start greets the user with no "file not found" box: the data folder was set up.
  EXPECT_TRUE(WindowOf(driver_.processId(), QStringLiteral("Tips")).isEmpty());
  EXPECT_NE(test::ReadFile(DataFolder() + "/DeviceModel.ini").find("K46"), std::string::npos);

  const std::string profile = DataFolder() + "/Profile/Profile1.cfg";
  std::filesystem::remove(profile);
  Trace();
  trace_.clear();
  ClickAt(main, 890, 615);  // inside the apply polygon
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(profile); }, 15000));
  const QString trace = Trace();
  // The default profile's button map command, then its two data reports, went out.
  EXPECT_TRUE(trace.contains(QRegularExpression(QStringLiteral("hid set-feature [0-9a-f]{2} 12 01 00 40"))))
      << trace.left(2000).toStdString();
  EXPECT_TRUE(trace.contains(QStringLiteral("hid output"))) << trace.left(2000).toStdString();
  EXPECT_EQ(driver_.state(), QProcess::Running);
}

// The session ends while the first start still asks for the model: the chooser goes as if closed, no
// model is written, and the program ends at once.
TEST_F(ProgramRunTest, TerminateWhileTheModelChooserAsksEndsWithoutAModel) {
  Start();
  ASSERT_FALSE(WaitForWindow(driver_.processId(), kChooserTitle).isEmpty()) << "the model chooser did not appear";
  QElapsedTimer ending;
  ending.start();
  driver_.terminate();  // SIGTERM
  ASSERT_TRUE(driver_.waitForFinished(10000));
  EXPECT_LT(ending.elapsed(), 2000);
  EXPECT_EQ(driver_.exitStatus(), QProcess::NormalExit);
  EXPECT_FALSE(std::filesystem::exists(DataFolder() + "/DeviceModel.ini"));
}

// A signal while a start-up box is open (here the damaged profile's): the box goes, start-up finishes
// with its pages whole, and the closing order runs after it; no crash (the sanitizer build runs this too).
TEST_F(ProgramRunTest, TerminateWhileAStartUpBoxIsOpenEndsInOrder) {
  WriteModel("K46");
  const std::string damaged(sizeof(ProfileConfig), '\0');  // no magic
  test::WriteFile(DataFolder() + "/Profile/Profile1.cfg", damaged);
  Start();
  const QString box = WaitForWindow(driver_.processId(), QStringLiteral("Info"));
  ASSERT_FALSE(box.isEmpty()) << "the damaged profile's message did not appear";
  QElapsedTimer ending;
  ending.start();
  driver_.terminate();  // SIGTERM
  ASSERT_TRUE(driver_.waitForFinished(10000));
  EXPECT_LT(ending.elapsed(), 2000);
  EXPECT_EQ(driver_.exitStatus(), QProcess::NormalExit) << Trace().toStdString();
  EXPECT_EQ(driver_.exitCode(), 0);
  EXPECT_EQ(test::ReadFile(DataFolder() + "/Sts.cfg").size(), 24u);
}

TEST_F(ProgramRunTest, LockPcOnTheRightButtonThroughTheDialogReachesTheButtonMap) {
  namespace mw = skin::mainwnd;
  namespace setting = skin::setting;
  WriteModel("K46");
  Start();
  const QString main = WaitForWindow(driver_.processId(), kMainTitle);
  ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
  // The right button's tab on the button settings page (page pixels + the page's place in the window).
  const skin::Rect tab = skin::BoundsOf(skin::mainset::kTabs[2]);
  ClickAt(main, mw::kPageArea.left + (tab.left + tab.right) / 2, mw::kPageArea.top + (tab.top + tab.bottom) / 2);
  const QString dialog = WaitForWindow(driver_.processId(), QStringLiteral("Button assignment"));
  ASSERT_FALSE(dialog.isEmpty()) << "the assignment dialog did not appear";
  QTest::qWait(200);
  ClickAt(dialog, (setting::kTabs[2].left + setting::kTabs[2].right) / 2, 50);  // basic functions
  QTest::qWait(200);
  // "Lock PC" is the list's second line of 18 pixels.
  ClickAt(dialog, setting::kPageArea.left + 100, setting::kPageArea.top + 18 + 9);
  QTest::qWait(200);
  ClickAt(dialog, (setting::kOk.left + setting::kOk.right) / 2, (setting::kOk.top + setting::kOk.bottom) / 2);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return WindowOf(driver_.processId(), QStringLiteral("Button assignment")).isEmpty(); }, 10000));

  Trace();
  trace_.clear();
  ClickAt(main, 890, 615);  // apply
  // Map slot 1 (the right button) carries Lock PC's device code 0x000F0800, little-endian.
  const QRegularExpression lockPc(QStringLiteral("hid output [0-9a-f]{2}( [0-9a-f]{2}){4} 00 08 0f 00"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Trace().contains(lockPc); }, 15000)) << trace_.left(3000).toStdString();
  // Saved with the profile, under its name.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return test::ReadFile(DataFolder() + "/Profile/Profile1.cfg").find(std::string("L\0o\0c\0k\0", 8)) !=
               std::string::npos;
      },
      10000));
}

TEST_F(ProgramRunTest, AMacroRecordedFromTheKeyboardRunsFromAButtonAfterApply) {
  namespace mw = skin::mainwnd;
  namespace macropage = skin::macropage;
  namespace setting = skin::setting;
  const auto centre = [](const skin::Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
  const auto onPage = [&](const skin::Rect& r) { return centre(r) + QPoint(mw::kPageArea.left, mw::kPageArea.top); };
  WriteModel("K46");
  Start();
  const QString main = WaitForWindow(driver_.processId(), kMainTitle);
  ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
  const skin::Rect macroTab = skin::BoundsOf(mw::kTabs[2]);
  ClickAt(main, centre(macroTab).x(), centre(macroTab).y());
  QTest::qWait(300);
  // A new macro, named as it is created.
  ClickAt(main, onPage(macropage::kNewMacro).x(), onPage(macropage::kNewMacro).y());
  QTest::qWait(300);
  Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
  Xdotool({QStringLiteral("type"), QStringLiteral("Burst")});
  Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  QTest::qWait(200);
  // Record "a b" typed into the page.
  ClickAt(main, onPage(macropage::kRecord).x(), onPage(macropage::kRecord).y());
  QTest::qWait(300);
  Xdotool({QStringLiteral("type"), QStringLiteral("ab")});
  QTest::qWait(300);
  ClickAt(main, onPage(macropage::kRecord).x(), onPage(macropage::kRecord).y());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return test::ReadFile(DataFolder() + "/Macro.cfg").find(std::string("B\0u\0r\0s\0t\0", 10)) !=
               std::string::npos;
      },
      10000))
      << "the recorded macro was not stored";

  // Put it on the forward button through the assignment dialog.
  const skin::Rect buttonsTab = skin::BoundsOf(mw::kTabs[0]);
  ClickAt(main, centre(buttonsTab).x(), centre(buttonsTab).y());
  QTest::qWait(300);
  const skin::Rect forward = skin::BoundsOf(skin::mainset::kTabs[3]);
  ClickAt(main, mw::kPageArea.left + centre(forward).x(), mw::kPageArea.top + centre(forward).y());
  const QString dialog = WaitForWindow(driver_.processId(), QStringLiteral("Button assignment"));
  ASSERT_FALSE(dialog.isEmpty()) << "the assignment dialog did not appear";
  QTest::qWait(200);
  ClickAt(dialog, centre(setting::kTabs[1]).x(), centre(setting::kTabs[1]).y());
  QTest::qWait(200);
  // The game list: the first game, then End for the last entry, the user's own macros.
  ClickAt(dialog, setting::kPageArea.left + 50, setting::kPageArea.top + 10);
  Xdotool({QStringLiteral("key"), QStringLiteral("End")});
  QTest::qWait(300);
  ClickAt(dialog, setting::kPageArea.left + skin::macrochoice::kMacroList.left + 50, setting::kPageArea.top + 10);
  QTest::qWait(200);
  ClickAt(dialog, centre(setting::kOk).x(), centre(setting::kOk).y());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return WindowOf(driver_.processId(), QStringLiteral("Button assignment")).isEmpty(); }, 10000));

  Trace();
  trace_.clear();
  ClickAt(main, 890, 615);  // apply
  // The download: loop 1, then a press and release of A (usage 04) and of B (05), each press's flags
  // carrying the short pause after it.
  const QRegularExpression stream(
      QStringLiteral("hid output [0-9a-f]{2} 00 01 [0-9a-f]{2} 04 [0-9a-f]{2} 04 [0-9a-f]{2} 05 [0-9a-f]{2} 05"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Trace().contains(stream); }, 30000)) << trace_.left(4000).toStdString();
}

TEST_F(ProgramRunTest, ClicksOnAnotherWindowAreCountedAndKeptAtTheEnd) {
  WriteModel("K46");
  ScopedEnv x11Hooks("ORBEKO_INPUT_HOOKS", "x11");
  Start();
  ASSERT_FALSE(WaitForWindow(driver_.processId(), kMainTitle).isEmpty());
  QTest::qWait(500);
  // Three clicks on the desktop, away from the program's window.
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("1200"), QStringLiteral("1000")});
  for (int i = 0; i < 3; ++i) {
    Xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(50);
  }
  QTest::qWait(500);
  driver_.terminate();  // SIGTERM: the closing order saves the counters
  ASSERT_TRUE(driver_.waitForFinished(15000));
  const std::string bytes = test::ReadFile(DataFolder() + "/Sts.cfg");
  ASSERT_EQ(bytes.size(), 24u);
  std::uint32_t leftPresses = 0;
  std::memcpy(&leftPresses, bytes.data(), sizeof leftPresses);
  EXPECT_GE(leftPresses, 3u) << Trace().toStdString();
}

TEST_F(ProgramRunTest, UnpluggingTheMouseWhileIdleShowsTheNoticeAndEnds) {
  WriteModel("K41");
  Start();
  ASSERT_FALSE(WaitForWindow(driver_.processId(), kMainTitle).isEmpty());
  ::kill(static_cast<pid_t>(driver_.processId()), SIGUSR1);
  ASSERT_TRUE(driver_.waitForFinished(30000)) << "still running after the mouse went away";
  EXPECT_EQ(driver_.exitCode(), 0);
  EXPECT_TRUE(Trace().contains(QStringLiteral("The K41 gaming mouse cannot be found."))) << trace_.toStdString();
}

TEST_F(ProgramRunTest, TerminateRunsTheClosingOrder) {
  WriteModel("K410");
  Start();
  ASSERT_FALSE(WaitForWindow(driver_.processId(), kMainTitle).isEmpty());
  driver_.terminate();  // SIGTERM
  ASSERT_TRUE(driver_.waitForFinished(15000));
  EXPECT_EQ(driver_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(driver_.exitCode(), 0);
}

}  // namespace
}  // namespace orbeko
