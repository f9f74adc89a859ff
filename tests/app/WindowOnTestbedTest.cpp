// The whole orbeko-driver without --emulate under an X server, on the mouse as a kernel shows it: the
// hidraw backend finds the vendor interface in sysfs, the udev monitor hears the testbed's uevents, and
// the user sees the apply, the mouse pulled out during an apply and while idle, and the mouse found again.
#include <signal.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <map>

#include "app/FirstStart.h"
#include "controls/CDlgInfo.h"
#include "controls/SkinLayout.h"
#include "device/ApplySequence.h"
#include "device/TracingHidBackend.h"
#include "support/MouseTestbed.h"
#include "support/TestSupport.h"
#include "support/Xdo.h"

namespace orbeko {
namespace {

namespace mw = skin::mainwnd;
namespace fs = std::filesystem;
using test::WaitForWindow;
using test::WindowOf;

const QString kMainTitle = QStringLiteral("Orbeko K-Gaming Mouse Driver");
const QString kBoxTitle = QStringLiteral("Tips");
const QString kProgressTitle = QStringLiteral("Apply");
constexpr int kEnglish = 2;

// The same files with the same bytes, each difference named.
void ExpectSameFiles(const std::map<std::string, std::string>& actual,
                     const std::map<std::string, std::string>& expected) {
  for (const auto& [name, bytes] : expected) {
    EXPECT_TRUE(actual.count(name) && actual.at(name) == bytes) << name << " is missing or differs";
  }
  for (const auto& [name, bytes] : actual) EXPECT_TRUE(expected.count(name)) << name << " is new";
}

QPoint Centre(const skin::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Whether the box window `box` shows `text`: its message area, as the X server shows it, against the same
// box drawn here (the countdown on its OK button left out).
bool Shows(const QString& box, const std::string& text) {
  const QRect area(skin::info::kText.left, skin::info::kClose.bottom + 4,
                   skin::info::kText.right - skin::info::kText.left + 1,
                   skin::info::kOk.top - 2 - (skin::info::kClose.bottom + 4));
  CDlgInfo drawn;
  drawn.SetMessageText(QString::fromStdString(text));
  drawn.Initialise();
  const QImage expected = drawn.grab().toImage().copy(area).convertToFormat(QImage::Format_RGB32);
  const QImage shown = QGuiApplication::primaryScreen()
                           ->grabWindow(box.toULongLong())
                           .toImage()
                           .copy(area)
                           .convertToFormat(QImage::Format_RGB32);
  if (shown.size() != expected.size()) return false;
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      const QColor a = shown.pixelColor(x, y), b = expected.pixelColor(x, y);
      if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24) {
        return false;
      }
    }
  }
  return true;
}

// Which of the apply's failure texts `box` shows; "" for none of them.
std::string ShownFailure(const QString& box) {
  for (int code : {ApplySequence::kFailButtonMap, ApplySequence::kFailLedColor, ApplySequence::kFailLedEffect,
                   ApplySequence::kFailBodyLight, ApplySequence::kFailDpi}) {
    if (Shows(box, ApplySequence::FailureText(code))) return ApplySequence::FailureText(code);
  }
  return {};
}

class WindowOnTestbedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("DISPLAY").isEmpty()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_EQ(testbed_.Error(), "");
    Seed();
  }
  void TearDown() override {
    if (driver_.state() != QProcess::NotRunning) {
      driver_.kill();
      driver_.waitForFinished();
    }
  }

  std::string DataFolder() const { return dataDir_.path() + "/ORBEKO/7316"; }
  // A fresh data folder, the same for every run: the saved files name it.
  void Seed() {
    fs::remove_all(dataDir_.path() + "/ORBEKO");
    AppPaths paths;
    paths.dataFolder = DataFolder();
    ASSERT_TRUE(SeedDataFolder(paths, kEnglish));
    test::WriteFile(DataFolder() + "/DeviceModel.ini", "[Orbeko]\nDeviceModel=K46\n");
  }

  // Starts the program (it inherits the preload library and the testbed) and waits for its main window.
  QString Start(QStringList args) {
    args << QStringLiteral("--trace-hid");
    err_.clear();
    driver_.setProgram(QStringLiteral(ORBEKO_DRIVER));
    driver_.setArguments(args);
    driver_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    driver_.start();
    if (!driver_.waitForStarted()) return {};
    const QString main = WaitForWindow(driver_.processId(), kMainTitle);
    // The window shows before the firmware version is read; the input hooks go in right after that read.
    if (!QTest::qWaitFor([&] { return Err().contains(QStringLiteral("hid get-feature")); }, 10000)) return {};
    return main;
  }
  QString Err() { return err_ += QString::fromUtf8(driver_.readAllStandardError()); }
  qint64 Pid() const { return driver_.processId(); }

  // Clicks Apply and waits until the mouse and the disk have it and the progress window has gone; the
  // files as they are then.
  std::map<std::string, std::string> Apply(const QString& main) {
    const std::string profile = DataFolder() + "/Profile/Profile1.cfg";
    fs::remove(profile);
    const QPoint apply = Centre(skin::BoundsOf(mw::kApply)) + QPoint(20, 0);
    test::ClickAt(main, apply.x(), apply.y());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(profile); }, 15000)) << "nothing saved";
    EXPECT_TRUE(QTest::qWaitFor([&] { return WindowOf(Pid(), kProgressTitle).isEmpty(); }, 10000))
        << "the progress window stayed";
    // The saves after the write are done one after the other; they are over once nothing changes.
    auto files = test::FilesUnder(DataFolder());
    for (int i = 0; i < 20; ++i) {
      QTest::qWait(150);
      auto again = test::FilesUnder(DataFolder());
      if (again == files) break;
      files = std::move(again);
    }
    return files;
  }

  // A box ("Tips") of the program, seen for itself: its pixels go to ORBEKO_SCREENSHOT_DIR when that is set.
  QString WaitForBox(const char* shot, int timeoutMs = 20000) {
    const QString box = WaitForWindow(Pid(), kBoxTitle, timeoutMs);
    if (const char* folder = std::getenv("ORBEKO_SCREENSHOT_DIR"); folder && !box.isEmpty()) {
      QTest::qWait(300);
      QGuiApplication::primaryScreen()
          ->grabWindow(box.toULongLong())
          .save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(shot) + QStringLiteral(".png")));
    }
    return box;
  }
  // Answers the box with Escape and waits until it has gone.
  bool Dismiss(const QString& box) {
    test::Xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    return QTest::qWaitFor([&] { return !test::IsViewable(box); }, 10000);
  }
  // The distinct boxes shown within `ms`, the first included.
  int BoxesWithin(int ms) {
    QSet<QString> boxes;
    (void)QTest::qWaitFor(
        [&] {
          if (const QString box = WindowOf(Pid(), kBoxTitle); !box.isEmpty()) boxes.insert(box);
          return false;
        },
        ms);
    return static_cast<int>(boxes.size());
  }

  // Left clicks on the face's top band, where no button is: only the input hooks take note of them.
  void ClickAway(const QString& main, int times) {
    for (int i = 0; i < times; ++i) {
      test::ClickAt(main, 480, 60);
      QTest::qWait(100);
    }
  }
  int VendorOpens() const { return testbed_.Opens(testbed_.VendorIndex()); }
  void ExpectOtherNodesClosed() const {
    for (int i = 0; i < static_cast<int>(testbed_.Description().interfaces.size()); ++i) {
      if (i != testbed_.VendorIndex()) {
        EXPECT_EQ(testbed_.Opens(i), 0) << testbed_.Node(i);
      }
    }
  }

  test::MouseTestbed testbed_;
  test::TempDir runtimeDir_, dataDir_;
  test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", runtimeDir_.path()};
  test::ScopedEnv data_{"XDG_DATA_HOME", dataDir_.path()};
  // The X hooks count the clicks: the statistics at the end tell when the hooks were in.
  test::ScopedEnv hooks_{"ORBEKO_INPUT_HOOKS", "x11"};
  QProcess driver_;
  QString err_;
};

// One session on the testbed: an apply as on the emulated mouse, the mouse pulled out during the next
// apply, found again while the window is up, and pulled out while idle, which ends the program.
TEST_F(WindowOnTestbedTest, ApplyUnplugDuringAnApplyPlugAndUnplugWhileIdle) {
  // The same start and apply on the emulated mouse, for the trace and the files to match.
  QString main = Start({QStringLiteral("--emulate")});
  ASSERT_FALSE(main.isEmpty()) << "the main window did not appear with --emulate";
  const auto emulatedFiles = Apply(main);
  const std::string emulatedTrace = test::TraceLines(Err().toStdString());
  ASSERT_NE(emulatedTrace, "");
  ::kill(static_cast<pid_t>(Pid()), SIGTERM);
  ASSERT_TRUE(driver_.waitForFinished(10000));
  EXPECT_EQ(VendorOpens(), 0) << "--emulate opened the node";
  Seed();

  main = Start({});
  ASSERT_FALSE(main.isEmpty()) << "the main window did not appear: " << Err().toStdString();
  const int opensAtStart = VendorOpens();
  EXPECT_GT(opensAtStart, 0);
  const auto files = Apply(main);
  EXPECT_EQ(test::TraceLines(Err().toStdString()), emulatedTrace);
  EXPECT_EQ(test::Received(testbed_.Mouse()), test::TraceLines(Err().toStdString()))
      << "the node saw other than the program says it sent";
  ExpectSameFiles(files, emulatedFiles);

  // Out while the next apply writes: the apply fails and says so, nothing is saved, the window stays.
  const std::size_t before = testbed_.Mouse().Transfers().size();
  fs::remove(DataFolder() + "/Profile/Profile1.cfg");
  const auto filesBefore = test::FilesUnder(DataFolder());
  const QPoint apply = Centre(skin::BoundsOf(mw::kApply)) + QPoint(20, 0);
  test::ClickAt(main, apply.x(), apply.y());
  ASSERT_TRUE(QTest::qWaitFor([&] { return testbed_.Mouse().Transfers().size() > before + 2; }, 10000))
      << "the apply did not start";
  testbed_.Unplug();
  const QString failure = WaitForBox("unplugged-during-apply");
  ASSERT_FALSE(failure.isEmpty()) << "no failure box";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ShownFailure(failure).empty(); }, 5000)) << "not a failure text";
  // Standard error has the box's text and, on the same line, why the write failed.
  std::string shown = ShownFailure(failure);
  if (!shown.empty()) shown.pop_back();
  const QString line = QString::fromStdString("orbeko-driver: " + shown + " (");
  EXPECT_TRUE(QTest::qWaitFor([&] { return Err().contains(line); }, 5000)) << Err().toStdString();
  EXPECT_TRUE(Dismiss(failure));
  EXPECT_TRUE(WindowOf(Pid(), kProgressTitle).isEmpty()) << "the progress window stayed";
  EXPECT_TRUE(WindowOf(Pid(), kBoxTitle).isEmpty()) << "a later interface's removal said more";
  ExpectSameFiles(test::FilesUnder(DataFolder()), filesBefore);
  EXPECT_EQ(driver_.state(), QProcess::Running);
  // The hooks went with the mouse: these clicks are not counted.
  ClickAway(main, 3);

  // Back while the window is up: each of its interfaces reports it, the window opens the mouse once and
  // says so once.
  const int opensBeforePlug = VendorOpens();
  testbed_.Plug();
  const QString found = WaitForBox("found-again");
  ASSERT_FALSE(found.isEmpty()) << "the mouse was not found again";
  EXPECT_TRUE(QTest::qWaitFor([&] { return Shows(found, "The K46 gaming mouse is found."); }, 5000));
  EXPECT_EQ(BoxesWithin(1500), 1);
  EXPECT_TRUE(Dismiss(found));
  QTest::qWait(500);  // room for a later interface's arrival to act, were it to
  EXPECT_TRUE(WindowOf(Pid(), kBoxTitle).isEmpty()) << "a second notice";
  EXPECT_EQ(VendorOpens() - opensBeforePlug, opensAtStart) << "the mouse was not opened once";
  // The hooks are back: these are counted.
  ClickAway(main, 4);

  // Out while idle: the notice, then the end. Plugged in again while the notice is up, the mouse is left
  // alone: the program is ending, and a new start takes it.
  testbed_.Unplug();
  const QString lost = WaitForBox("unplugged-while-idle");
  ASSERT_FALSE(lost.isEmpty()) << "no notice of the lost mouse";
  EXPECT_TRUE(QTest::qWaitFor([&] { return Shows(lost, "The K46 gaming mouse cannot be found."); }, 5000));
  const int opensBeforeReplug = VendorOpens();
  testbed_.Plug();
  // The notice closes itself; no other box comes before the program has ended.
  QSet<QString> boxes;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (const QString box = WindowOf(Pid(), kBoxTitle); !box.isEmpty()) boxes.insert(box);
        return driver_.state() == QProcess::NotRunning;
      },
      30000))
      << "the program did not end";
  EXPECT_EQ(boxes.size(), 1) << "a notice beside the one that says the program ends";
  EXPECT_EQ(VendorOpens(), opensBeforeReplug) << "the mouse was opened by a program on its way out";
  EXPECT_EQ(driver_.exitStatus(), QProcess::NormalExit);
  const QString err = Err();
  EXPECT_EQ(err.count(QStringLiteral("orbeko-driver: The K46 gaming mouse cannot be found.")), 1) << err.toStdString();
  ExpectOtherNodesClosed();

  // Two applies' clicks and the four after the mouse came back; not the three while it was out.
  const std::string stats = test::ReadFile(DataFolder() + "/Sts.cfg");
  ASSERT_EQ(stats.size(), 24u);
  std::uint32_t leftPresses = 0;
  std::memcpy(&leftPresses, stats.data(), sizeof leftPresses);
  EXPECT_EQ(leftPresses, 6u);
}

}  // namespace
}  // namespace orbeko
