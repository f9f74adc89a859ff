// One afternoon with the real orbeko-driver under an X server, as a user spends it, and orbeko-ctl beside it: every
// page and the assignment dialog, two applies, a profile switch, a language switch and back, a box still open when the
// session ends. What is checked is what the X server shows (the buttons' pixels against the faces the
// skin generator drew, which windows are mapped, their titles and classes), the HID trace and the files.
#include <signal.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPolygon>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <cstring>
#include <filesystem>

#include "app/FirstStart.h"
#include "config/ProfileConfig.h"
#include "config/Statistics.h"
#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"
#include "support/TestSupport.h"
#include "support/Xdo.h"

namespace orbeko {
namespace {

namespace mw = skin::mainwnd;
using test::ClickAt;
using test::WaitForWindow;
using test::WindowOf;

const QString kMainTitle = QStringLiteral("Orbeko K-Gaming Mouse Driver");
const QString kAppClass = QStringLiteral("\"orbeko-driver\", \"orbeko-driver\"");
constexpr int kEnglish = 2;

QPoint Centre(const skin::Rect& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A point of a polygon button where its normal, hover and pressed faces all differ, so one pixel tells
// which face is drawn.
QPoint TellingPoint(const skin::Quad& quad, const QImage& normal, const QImage& over, const QImage& down) {
  const QPolygon polygon = ToQPolygon(quad);
  const QRect box = polygon.boundingRect().adjusted(3, 3, -3, -3);
  QPoint best;
  int bestScore = -1;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      if (!polygon.containsPoint(QPoint(x, y), Qt::OddEvenFill)) continue;
      auto distance = [&](const QImage& a, const QImage& b) {
        const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
        return std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
      };
      const int score = std::min({distance(normal, over), distance(normal, down), distance(over, down)});
      if (score > bestScore) {
        bestScore = score;
        best = QPoint(x, y);
      }
    }
  }
  return best;
}

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
}

class JourneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("DISPLAY").isEmpty()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    AppPaths paths;
    paths.dataFolder = DataFolder();
    ASSERT_TRUE(SeedDataFolder(paths, kEnglish));
    test::WriteFile(DataFolder() + "/DeviceModel.ini", "[Orbeko]\nDeviceModel=K46\n");
    const SkinTriple face = SkinTriple::FromResources(mw::kEnglishFace);
    normal_ = face.normal.get().toImage();
    over_ = face.over.get().toImage();
    down_ = face.down.get().toImage();
  }
  void TearDown() override {
    if (driver_.state() != QProcess::NotRunning) {
      driver_.kill();
      driver_.waitForFinished();
    }
  }
  std::string DataFolder() const { return dataDir_.path() + "/ORBEKO/7316"; }
  // The program on the emulated mouse, tracing; its main window, or "" when none appeared.
  QString StartDriver() {
    driver_.setProgram(QStringLiteral(ORBEKO_DRIVER));
    driver_.setArguments({QStringLiteral("--emulate"), QStringLiteral("--trace-hid")});
    driver_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    driver_.start();
    if (!driver_.waitForStarted()) return {};
    return WaitForWindow(driver_.processId(), kMainTitle);
  }
  QString Trace() { return trace_ += QString::fromUtf8(driver_.readAllStandardError()); }

  // The pixel the X server shows at window-relative `point` of `window`.
  static QColor Shown(const QString& window, QPoint point) {
    const QPixmap grab = QGuiApplication::primaryScreen()->grabWindow(window.toULongLong(), point.x(), point.y(), 1, 1);
    return grab.toImage().pixelColor(0, 0);
  }
  // Which face of the skin a polygon button shows: "normal", "hover", "pressed" or the colour seen.
  std::string FaceOf(const QString& window, const skin::Quad& quad) {
    const QPoint p = TellingPoint(quad, normal_, over_, down_);
    const QColor seen = Shown(window, p);
    if (Near(seen, normal_.pixelColor(p))) return "normal";
    if (Near(seen, over_.pixelColor(p))) return "hover";
    if (Near(seen, down_.pixelColor(p))) return "pressed";
    return seen.name().toStdString();
  }

  test::TempDir runtimeDir_, dataDir_;
  test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", runtimeDir_.path()};
  test::ScopedEnv data_{"XDG_DATA_HOME", dataDir_.path()};
  // The hooks count the clicks, so the end shows whether the statistics were kept.
  test::ScopedEnv hooks_{"ORBEKO_INPUT_HOOKS", "x11"};
  QImage normal_, over_, down_;
  QProcess driver_;
  QString trace_;
};

TEST_F(JourneyTest, AnAfternoonOfUse) {
  const QString main = StartDriver();
  ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
  const qint64 pid = driver_.processId();
  EXPECT_EQ(test::WmClass(main), kAppClass);
  QTest::qWait(500);
  const QPoint away(480, 60);  // the face's top band: no button there
  test::MoveTo(main, away.x(), away.y());
  QTest::qWait(200);
  EXPECT_EQ(FaceOf(main, mw::kApply), "normal");
  EXPECT_EQ(FaceOf(main, mw::kProfiles[1]), "normal");

  // Every page, then back to the buttons.
  for (int tab : {1, 2, 3, 4, 0}) {
    const QPoint c = Centre(skin::BoundsOf(mw::kTabs[static_cast<std::size_t>(tab)]));
    ClickAt(main, c.x(), c.y());
    QTest::qWait(300);
  }
  test::MoveTo(main, away.x(), away.y());
  QTest::qWait(200);
  EXPECT_EQ(FaceOf(main, mw::kTabs[0]), "pressed");
  EXPECT_EQ(FaceOf(main, mw::kTabs[4]), "normal");

  // The assignment dialog, opened and closed with its close button.
  const QPoint rightTab =
      Centre(skin::BoundsOf(skin::mainset::kTabs[2])) + QPoint(mw::kPageArea.left, mw::kPageArea.top);
  ClickAt(main, rightTab.x(), rightTab.y());
  const QString dialog = WaitForWindow(pid, QStringLiteral("Button assignment"));
  ASSERT_FALSE(dialog.isEmpty()) << "the assignment dialog did not appear";
  EXPECT_EQ(test::WmClass(dialog), kAppClass);
  QTest::qWait(200);
  ClickAt(dialog, Centre(skin::setting::kClose).x(), Centre(skin::setting::kClose).y());
  ASSERT_TRUE(QTest::qWaitFor([&] { return WindowOf(pid, QStringLiteral("Button assignment")).isEmpty(); }, 10000));

  // Two applies: each reaches the mouse and the disk, and the apply button lets go of its pressed face.
  const QPoint apply = Centre(skin::BoundsOf(mw::kApply)) + QPoint(20, 0);
  const std::string profile1 = DataFolder() + "/Profile/Profile1.cfg";
  for (int round = 0; round < 2; ++round) {
    std::filesystem::remove(profile1);
    Trace();
    trace_.clear();
    ClickAt(main, apply.x(), apply.y());
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(profile1); }, 15000)) << "apply " << round;
    EXPECT_TRUE(Trace().contains(QRegularExpression(QStringLiteral("hid set-feature [0-9a-f]{2} 12 01 00 40"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return WindowOf(pid, QStringLiteral("Apply")).isEmpty(); }, 10000))
        << "the progress window stayed";
    test::MoveTo(main, away.x(), away.y());
    QTest::qWait(300);
    EXPECT_EQ(FaceOf(main, mw::kApply), "normal") << "after apply " << round;
  }

  // A first switch to profile 2 simply switches: no box, the buttons show it, the next apply writes it.
  const QPoint second = Centre(skin::BoundsOf(mw::kProfiles[1]));
  ClickAt(main, second.x(), second.y());
  QTest::qWait(500);
  EXPECT_TRUE(WindowOf(pid, QStringLiteral("Tips")).isEmpty()) << "a box greeted the first switch";
  test::MoveTo(main, away.x(), away.y());
  QTest::qWait(200);
  EXPECT_EQ(FaceOf(main, mw::kProfiles[0]), "normal");
  EXPECT_EQ(FaceOf(main, mw::kProfiles[1]), "pressed");
  const std::string profile2 = DataFolder() + "/Profile/Profile2.cfg";
  std::filesystem::remove(profile2);
  ClickAt(main, apply.x(), apply.y());
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(profile2); }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return WindowOf(pid, QStringLiteral("Apply")).isEmpty(); }, 10000));

  // French from the language popup, and back to English: a choice closes the popup at once.
  auto chooseLanguage = [&](int index) {
    const QStringList before = test::VisibleWindowsOf(pid);
    const QPoint button = Centre(mw::kLanguageButton);
    ClickAt(main, button.x(), button.y());
    QString popup;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (const QString& id : test::VisibleWindowsOf(pid)) {
            if (!before.contains(id)) popup = id;
          }
          return !popup.isEmpty();
        },
        5000))
        << "no popup";
    QTest::qWait(200);
    const int popupTop = mw::kLanguageButton.bottom - skin::language::kPopupTopAboveBottom;
    const QPoint item(
        mw::kLanguageButton.left + skin::language::kPopupLeftOffset + 50,
        popupTop + skin::menuex::kTop + (index - 1) * skin::menuex::kItemHeight + skin::menuex::kItemHeight / 2);
    test::MoveTo(main, item.x(), item.y());
    QTest::qWait(100);
    ClickAt(main, item.x(), item.y());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !test::IsViewable(popup); }, 1000)) << "the popup stayed";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return test::ReadFile(DataFolder() + "/Language.cfg") == std::string(1, char(index)) + std::string(3, '\0');
        },
        3000));
  };
  chooseLanguage(3);
  chooseLanguage(kEnglish);

  // The statistics page's reset asks; the session ends while the question is open: the box goes as if
  // answered with Cancel, the counts are kept, the program ends in order and in time.
  const QPoint statsTab = Centre(skin::BoundsOf(mw::kTabs[3]));
  ClickAt(main, statsTab.x(), statsTab.y());
  QTest::qWait(300);
  const QPoint reset = Centre(skin::stspage::kReset) + QPoint(mw::kPageArea.left, mw::kPageArea.top);
  ClickAt(main, reset.x(), reset.y());
  const QString box = WaitForWindow(pid, QStringLiteral("Tips"));
  ASSERT_FALSE(box.isEmpty()) << "the reset question did not appear";
  EXPECT_EQ(test::WmClass(box), kAppClass);
  QElapsedTimer ending;
  ending.start();
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(driver_.waitForFinished(10000));
  EXPECT_LT(ending.elapsed(), 2000);
  EXPECT_EQ(driver_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(driver_.exitCode(), 0);
  const std::string stats = test::ReadFile(DataFolder() + "/Sts.cfg");
  ASSERT_EQ(stats.size(), 24u);
  std::uint32_t leftPresses = 0;
  std::memcpy(&leftPresses, stats.data(), sizeof leftPresses);
  EXPECT_GE(leftPresses, 10u) << "the clicks of the afternoon were not kept";
}

// orbeko-ctl beside the running window, on the desktop's own session bus: every command goes through the
// window, which shows what it did, and nothing the command line changed is undone when the window ends.
TEST_F(JourneyTest, TheCommandLineGoesThroughTheRunningWindow) {
  test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  auto ctl = [](std::vector<std::string> args) {
    args.insert(args.begin(), {ORBEKO_CTL, "--emulate"});
    return test::RunProgram(args);
  };
  const QString main = StartDriver();
  ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
  const qint64 pid = driver_.processId();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return ctl({"status"}).out.find("commands go through it") != std::string::npos; }, 10000))
      << ctl({"status"}).out;

  // Clicks the window counts, then a reset from the command line: the counts start over.
  const QPoint away(480, 60);
  for (int i = 0; i < 6; ++i) ClickAt(main, away.x(), away.y());
  QTest::qWait(500);
  const test::ProgramRun reset = ctl({"stats", "--reset"});
  EXPECT_EQ(reset.status, 0) << reset.err;

  // A profile exported through the window, changed, and imported back: the window holds it at once.
  const std::string file = dataDir_.path() + "/exported.cfg";
  ASSERT_EQ(ctl({"profile", "export", file}).status, 0);
  std::string image = test::ReadFile(file);
  ASSERT_EQ(image.size(), kExportFileSize);
  constexpr std::int32_t kSensorHeight = 7;
  std::memcpy(image.data() + offsetof(ProfileConfig, sensorHeight), &kSensorHeight, sizeof kSensorHeight);
  test::WriteFile(file, image);
  const test::ProgramRun imported = ctl({"profile", "import", file});
  EXPECT_EQ(imported.status, 0) << imported.err;

  // An apply of profile 2: written by the window (its trace), shown on its profile buttons.
  Trace();
  trace_.clear();
  const test::ProgramRun applied = ctl({"apply", "--slot", "2"});
  EXPECT_EQ(applied.status, 0) << applied.err;
  EXPECT_NE(applied.err.find("Profile 2 written to the mouse and saved."), std::string::npos) << applied.err;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return Trace().contains(QRegularExpression(QStringLiteral("hid set-feature [0-9a-f]{2} 12 01 00 40"))); },
      5000))
      << "the window did not write to the mouse";
  EXPECT_TRUE(WindowOf(pid, QStringLiteral("Tips")).isEmpty()) << "a box greeted the command line's apply";
  ASSERT_TRUE(QTest::qWaitFor([&] { return WindowOf(pid, QStringLiteral("Apply")).isEmpty(); }, 10000))
      << "the progress window stayed";
  test::MoveTo(main, away.x(), away.y());
  QTest::qWait(300);
  EXPECT_EQ(FaceOf(main, mw::kProfiles[0]), "normal");
  EXPECT_EQ(FaceOf(main, mw::kProfiles[1]), "pressed");

  // The window ends and saves: the reset and the import stand.
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(driver_.waitForFinished(10000));
  EXPECT_EQ(driver_.exitCode(), 0);
  const std::string stats = test::ReadFile(DataFolder() + "/Sts.cfg");
  ASSERT_EQ(stats.size(), sizeof(StatisticsRecord));
  std::uint32_t leftPresses = 0;
  std::memcpy(&leftPresses, stats.data(), sizeof leftPresses);
  EXPECT_EQ(leftPresses, 0u) << "the window's end brought back the clicks counted before the reset";
  const std::string profile1 = test::ReadFile(DataFolder() + "/Profile/Profile1.cfg");
  ASSERT_EQ(profile1.size(), sizeof(ProfileConfig));
  std::int32_t sensorHeight = 0;
  std::memcpy(&sensorHeight, profile1.data() + offsetof(ProfileConfig, sensorHeight), sizeof sensorHeight);
  EXPECT_EQ(sensorHeight, kSensorHeight) << "the imported profile was not kept";
  // Alone again: the command line works without the window.
  EXPECT_NE(ctl({"status"}).out.find("commands work alone"), std::string::npos);
}

}  // namespace
}  // namespace orbeko
