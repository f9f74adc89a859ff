// Whole-program start-up on a real X server: the menu library check and the single-instance hand-over.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <memory>

#include "app/CK410SDriverApp.h"
#include "app/CK410SDriverDlg.h"
#include "platform/SingleInstance.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::ScopedEnv;
using test::TempDir;

QStringList Xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  p.waitForFinished(10000);
  return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList VisibleWindowsOf(const QProcess& process) {
  return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                  QString::number(process.processId())});
}

// Waits (spinning the event loop) until `process` shows a window; returns its windows.
QStringList WaitForWindows(const QProcess& process, int timeoutMs = 20000) {
  QStringList windows;
  if (!QTest::qWaitFor([&] { return !(windows = VisibleWindowsOf(process)).isEmpty(); }, timeoutMs))
    ADD_FAILURE() << "no window appeared";
  return windows;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("DISPLAY").isEmpty()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    runtime_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", runtimeDir_.path());
    data_ = std::make_unique<ScopedEnv>("XDG_DATA_HOME", dataDir_.path());
  }

  // A copy of the program in a folder of its own, with `library` (if any) as its libMenuEx.so.
  QString InstallCopy(const QString& library) {
    const QString folder = QString::fromStdString(programDir_.path());
    const QString exe = folder + QStringLiteral("/orbeko-driver");
    EXPECT_TRUE(QFile::copy(QStringLiteral(ORBEKO_DRIVER), exe));
    QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
    if (!library.isEmpty()) {
      EXPECT_TRUE(QFile::copy(library, folder + QStringLiteral("/libMenuEx.so")));
    }
    return exe;
  }

  void Start(QProcess& process, const QString& exe) {
    process.setProgram(exe);
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start();
    ASSERT_TRUE(process.waitForStarted());
  }

  // The refused library: the message is the only window, OK ends the program with a failure status.
  void ExpectMenuExRefused(const QString& exe) {
    QProcess driver;
    Start(driver, exe);
    const QStringList windows = WaitForWindows(driver);
    QTest::qWait(500);  // give any further window the time to appear
    ASSERT_EQ(VisibleWindowsOf(driver), windows);
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(Xdotool({QStringLiteral("getwindowname"), windows[0]}), QStringList{QStringLiteral("OrbekoInfoDlg")});
    Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows[0]});
    Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(driver.waitForFinished(10000));
    EXPECT_NE(driver.exitCode(), 0);
    EXPECT_TRUE(driver.readAllStandardError().contains("Loading MenuEx.dll failed."));
  }

  TempDir runtimeDir_, dataDir_, programDir_;
  std::unique_ptr<ScopedEnv> runtime_, data_;
};

TEST_F(StartupTest, MissingMenuLibraryShowsOnlyTheMessage) {
  ExpectMenuExRefused(InstallCopy(QString()));
}

TEST_F(StartupTest, MenuLibraryWithoutAnExportShowsOnlyTheMessage) {
  ExpectMenuExRefused(InstallCopy(QStringLiteral(ORBEKO_MENUEX_MISSING_EXPORT)));
}

TEST_F(StartupTest, SecondStartShowsTheHiddenWindowOfTheFirst) {
  CK410SDriverApp app({}, std::make_unique<test::RecordingNotifier>());
  SingleInstance first;
  ASSERT_TRUE(first.Acquire());
  CK410SDriverDlg window(app);
  first.SetMainWindow(&window);
  ASSERT_FALSE(window.isVisible());

  QProcess second;
  Start(second, QStringLiteral(ORBEKO_DRIVER));
  EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orbeko K-Gaming Mouse Driver"));
}

TEST_F(StartupTest, SecondStartWhileTheFirstHasNoWindowDoesNothing) {
  CK410SDriverApp app({}, std::make_unique<test::RecordingNotifier>());
  SingleInstance first;
  ASSERT_TRUE(first.Acquire());
  CK410SDriverDlg window(app);  // not registered yet: the first copy is still starting

  QProcess second;
  Start(second, QStringLiteral(ORBEKO_DRIVER));
  EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 15000));
  EXPECT_EQ(second.exitCode(), 0);
  QTest::qWait(300);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(StartupTest, TwoRealProcessesKeepOneWindow) {
  QProcess first;
  Start(first, QStringLiteral(ORBEKO_DRIVER));
  const QStringList windows = WaitForWindows(first);
  ASSERT_EQ(windows.size(), 1);
  EXPECT_EQ(Xdotool({QStringLiteral("getwindowname"), windows[0]}),
            QStringList{QStringLiteral("Orbeko K-Gaming Mouse Driver")});

  QProcess second;
  Start(second, QStringLiteral(ORBEKO_DRIVER));
  ASSERT_TRUE(second.waitForFinished(15000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(VisibleWindowsOf(first), windows);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
}

}  // namespace
}  // namespace orbeko
