// Whole-program start-up on a real X server: the menu library check and the single-instance hand-over.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CK410SDriverApp.h"
#include "app/CK410SDriverDlg.h"
#include "app/FirstStart.h"
#include "platform/PostMessage.h"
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
    EXPECT_EQ(Xdotool({QStringLiteral("getwindowname"), windows[0]}), QStringList{QStringLiteral("Tips")});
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
  // A used data folder (model chosen, language saved) and the emulated mouse: the main window comes up.
  AppPaths paths;
  paths.dataFolder = dataDir_.path() + "/ORBEKO/7316";
  ASSERT_TRUE(SeedDataFolder(paths, 2));
  test::WriteFile(paths.dataFolder + "/DeviceModel.ini", "[Orbeko]\nDeviceModel=K45\n");
  QProcess first;
  first.setArguments({QStringLiteral("--emulate")});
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

// What a process writes to standard error while one of these lives.
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()), saved_(::dup(2)) {
    std::fflush(stderr);
    ::dup2(::fileno(file_), 2);
  }
  ~StderrCapture() {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    std::fclose(file_);
  }
  std::string text() const {
    std::fflush(stderr);
    std::string out;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
    return out;
  }

 private:
  std::FILE* file_;
  int saved_;
};

// Stands in for the main window: keeps the numbers of the messages posted to it.
class MessageRecorder final : public QObject {
 public:
  bool event(QEvent* e) override {
    if (const PostedMessage* m = AsPostedMessage(e)) messages.push_back(m->message());
    return QObject::event(e);
  }
  std::vector<std::uint32_t> messages;
};

// Something other than a running copy keeps the lock from being taken.
struct SpoiledLock {
  const char* name;
  std::function<bool(const std::string& lock, const std::string& folder)> spoil;  // false: cannot set up
  std::string reason;                                                             // "@" stands for the lock's path
};

TEST(SingleInstanceLockTest, ASpoiledLockNeverStartsASecondFirstCopy) {
  const std::vector<SpoiledLock> cases = {
      {"link",
       [](const std::string& lock, const std::string& folder) {
         test::WriteFile(folder + "/elsewhere", "");
         return ::symlink((folder + "/elsewhere").c_str(), lock.c_str()) == 0;
       },
       "cannot open the lock @: Too many levels of symbolic links"},
      {"folder", [](const std::string& lock, const std::string&) { return ::mkdir(lock.c_str(), 0700) == 0; },
       "cannot open the lock @: Is a directory"},
      {"pipe", [](const std::string& lock, const std::string&) { return ::mkfifo(lock.c_str(), 0600) == 0; },
       "the lock @ is not a file of this user"},
      // Only root can give a file away; as another user the file would simply not open.
      {"another user's file",
       [](const std::string& lock, const std::string&) {
         test::WriteFile(lock, "");
         return ::geteuid() == 0 && ::chown(lock.c_str(), 65534, 65534) == 0;
       },
       "the lock @ is not a file of this user"},
  };
  for (const SpoiledLock& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir runtime;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path());
    auto first = std::make_unique<SingleInstance>();
    ASSERT_TRUE(first->Acquire());
    MessageRecorder window;
    first->SetMainWindow(&window);
    const QString socket = first->socketPath();
    const std::string lock = (socket + QStringLiteral(".lock")).toStdString();
    ::unlink(lock.c_str());  // the running copy keeps its lock on the file it opened
    if (!c.spoil(lock, runtime.path())) continue;
    std::string reason = c.reason;
    reason.replace(reason.find('@'), 1, lock);

    {
      SingleInstance second;
      StderrCapture err;
      EXPECT_FALSE(second.Acquire());
      EXPECT_NE(err.text().find(reason), std::string::npos) << err.text();
    }
    // The running copy keeps its socket and is woken as by any second start.
    EXPECT_TRUE(QFileInfo::exists(socket));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.messages.empty(); }, 5000));
    EXPECT_EQ(window.messages, std::vector<std::uint32_t>{SingleInstance::kTrayMessage});

    // With nobody listening, the start stops rather than becoming the first copy.
    first.reset();
    SingleInstance alone;
    StderrCapture err;
    EXPECT_FALSE(alone.Acquire());
    EXPECT_FALSE(QFileInfo::exists(socket));
    EXPECT_NE(err.text().find(reason), std::string::npos);
  }
}

}  // namespace
}  // namespace orbeko
