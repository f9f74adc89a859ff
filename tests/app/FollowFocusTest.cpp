// The mouse follows the focused program as a user meets it: the real orbeko-driver on the emulated mouse
// under an openbox of the test's own (it keeps _NET_ACTIVE_WINDOW), a rule in the data folder, and the
// windows of two other programs focused in turn with xdotool. What reaches the mouse is read from the HID
// trace, the current profile from orbeko-ctl through the running program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/FirstStart.h"
#include "config/ProfileConfig.h"
#include "controls/SkinLayout.h"
#include "support/HeadlessSway.h"
#include "support/TestSupport.h"
#include "support/Xdo.h"

namespace orbeko {
namespace {

using test::ScopedEnv;
using test::TempDir;

const QString kMainTitle = QStringLiteral("Orbeko K-Gaming Mouse Driver");
const QString kClient = QStringLiteral(ORBEKO_FOCUS_TEST_CLIENT);
constexpr int kEnglish = 2;  // language index
// An apply's first command: the button map of the profile being written.
const QRegularExpression kApplyStart(QStringLiteral("hid set-feature [0-9a-f]{2} 12 01 00 40"));

class FollowFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("DISPLAY").isEmpty()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        << "openbox is missing (scripts/deps.sh installs it)";
    openbox_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(openbox_.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
          return test::RunTool(QStringLiteral("xprop"),
                               {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
              .contains(QStringLiteral("window id"));
        },
        10000));
  }
  void TearDown() override {
    for (QProcess* p : {&driver_, &first_, &second_}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->kill();
      p->waitForFinished();
    }
    if (openbox_.state() != QProcess::NotRunning) {
      openbox_.terminate();
      if (!openbox_.waitForFinished(5000)) openbox_.kill();
    }
    test::RunTool(QStringLiteral("xprop"),
                  {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("_NET_ACTIVE_WINDOW")});
  }

  std::string DataFolder() const { return dataDir_.path() + "/ORBEKO/7316"; }
  // The five profile files (the store, ConfigInfo.cfg, keeps the current slot and changes with it).
  std::map<std::string, std::string> ProfileFiles() const {
    std::map<std::string, std::string> files = test::FilesUnder(DataFolder() + "/Profile");
    files.erase("ConfigInfo.cfg");
    return files;
  }
  // The names of the files that differ between two looks.
  static std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                          const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
      const auto old = before.find(name);
      if (old == before.end() || old->second != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : before) {
      if (!after.contains(name)) names.push_back(name);
    }
    return names;
  }

  // A window of a program of its own with the given WM_CLASS; returns its id as xdotool takes it.
  QString StartWindow(QProcess& client, const QString& instance, const QString& windowClass) {
    client.start(kClient, {QStringLiteral("x11"), instance, windowClass});
    EXPECT_TRUE(client.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.canReadLine(); }, 10000));
    return QString::fromUtf8(client.readLine()).trimmed();
  }
  static void Activate(const QString& window) {
    test::Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  }
  // A used data folder with the model chosen and `rules` as the rules file.
  void PrepareDataFolder(const std::string& rules) {
    AppPaths paths;
    paths.dataFolder = DataFolder();
    ASSERT_TRUE(SeedDataFolder(paths, kEnglish));
    test::WriteFile(DataFolder() + "/DeviceModel.ini", "[Orbeko]\nDeviceModel=K46\n");
    test::WriteFile(DataFolder() + "/ProgramProfiles.ini", rules);
  }
  // The program up on the emulated mouse, on profile 1, with nothing written to the mouse yet after that.
  void StartDriver() {
    driver_.setProgram(QStringLiteral(ORBEKO_DRIVER));
    driver_.setArguments({QStringLiteral("--emulate"), QStringLiteral("--trace-hid")});
    driver_.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    driver_.start();
    ASSERT_TRUE(driver_.waitForStarted());
    ASSERT_FALSE(test::WaitForWindow(driver_.processId(), kMainTitle).isEmpty()) << Trace().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentProfile() == "1"; }, 10000)) << CurrentProfile();
  }
  // Waits for the `count`th apply since `since` and then for the profile it made current.
  void ExpectSwitch(int since, int count, const std::string& profile) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return Applies() == since + count; }, 10000)) << Trace().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentProfile() == profile; }, 10000)) << CurrentProfile();
  }
  QString Trace() { return trace_ += QString::fromUtf8(driver_.readAllStandardError()); }
  int Applies() { return static_cast<int>(Trace().count(kApplyStart)); }
  // The running program's current profile (1..5), asked through it.
  std::string CurrentProfile() const {
    const test::ProgramRun run = test::RunProgram({ORBEKO_CTL, "--emulate", "status"});
    const std::size_t at = run.out.find("current profile:");
    if (at == std::string::npos) return run.out + run.err;
    const std::size_t end = run.out.find('\n', at);
    std::string value = run.out.substr(at + 16, end - at - 16);
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }

  // Makes a rule as a user does: the support page's button, the rules window's add menu (the programs that
  // have windows now, sorted by name; `program` counts from 0), the rule's profile (1..5), the on/off box
  // and OK. Returns the saved rules file.
  std::string MakeRuleInWindow(int program, int profile) {
    namespace mw = skin::mainwnd;
    namespace rw = skin::rules;
    const QString main = test::WindowOf(driver_.processId(), kMainTitle);
    const auto centre = [](const skin::Rect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
    const auto item = [](int below, int index) {
      return below + 1 + skin::menuex::kTop + index * skin::menuex::kItemHeight + skin::menuex::kItemHeight / 2;
    };

    const skin::Rect supportTab = skin::BoundsOf(mw::kTabs[4]);
    test::ClickAt(main, centre(supportTab).x(), centre(supportTab).y());
    QTest::qWait(300);
    const QPoint button = centre(skin::supportpage::kRules) + QPoint(mw::kPageArea.left, mw::kPageArea.top);
    test::ClickAt(main, button.x(), button.y());
    const QString rules = test::WaitForWindow(driver_.processId(), QStringLiteral("Program profiles"));
    EXPECT_FALSE(rules.isEmpty()) << "the rules window did not open";
    if (rules.isEmpty()) return {};
    QTest::qWait(300);

    // Add: the menu opens under the button, the program itself left out of it.
    test::ClickAt(rules, centre(rw::kAdd).x(), centre(rw::kAdd).y());
    QTest::qWait(300);
    test::ClickAt(rules, rw::kAdd.left + 40, item(rw::kAdd.bottom, program));
    QTest::qWait(300);
    // The new rule's profile: its cell opens the profile menu under it.
    const int profileX = rw::kProfileLeft + rw::kProfileColumn / 2;
    test::ClickAt(rules, profileX, rw::kList.top + 1 + rw::kRowHeight / 2);
    QTest::qWait(300);
    test::ClickAt(rules, profileX, item(rw::kList.top + rw::kRowHeight, profile - 1));
    QTest::qWait(300);
    test::ClickAt(rules, centre(rw::kEnabledBox).x(), centre(rw::kEnabledBox).y());
    QTest::qWait(200);
    test::ClickAt(rules, centre(rw::kOk).x(), centre(rw::kOk).y());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return test::WindowOf(driver_.processId(), QStringLiteral("Program profiles")).isEmpty(); }, 10000));
    return test::ReadFile(DataFolder() + "/ProgramProfiles.ini");
  }

  TempDir runtimeDir_, dataDir_;
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", runtimeDir_.path()};
  ScopedEnv data_{"XDG_DATA_HOME", dataDir_.path()};
  ScopedEnv hooks_{"ORBEKO_INPUT_HOOKS", "none"};
  ScopedEnv focus_{"ORBEKO_FOCUS_SOURCE", "x11"};
  QProcess openbox_, driver_, first_, second_;
  QString trace_;
};

TEST_F(FollowFocusTest, ARuleBringsItsProfileToTheMouseAndAnyOtherProgramTheDefault) {
  test::PrivateSessionBus bus;
  PrepareDataFolder("[Options]\nEnabled=1\nDefaultProfile=1\n[Programs]\nGameClass=3\n");
  const QString game = StartWindow(first_, QStringLiteral("game"), QStringLiteral("GameClass"));
  const QString editor = StartWindow(second_, QStringLiteral("editor"), QStringLiteral("EditorClass"));
  StartDriver();
  const auto profilesBefore = ProfileFiles();
  const int applies = Applies();

  // The game's window: its rule's profile goes to the mouse, once.
  Activate(game);
  ExpectSwitch(applies, 1, "3");
  // A program without a rule: the default profile comes back.
  Activate(editor);
  ExpectSwitch(applies, 2, "1");

  // Switching is no edit: the profiles stay as they were on disk, and no box was shown.
  QTest::qWait(500);
  EXPECT_EQ(Applies(), applies + 2);
  EXPECT_EQ(profilesBefore.size(), 5u);
  EXPECT_THAT(Changed(profilesBefore, ProfileFiles()), ::testing::IsEmpty());
  EXPECT_EQ(test::VisibleWindowsOf(driver_.processId()).size(), 1u);
  EXPECT_EQ(driver_.state(), QProcess::Running);
}

// Edits in the window that are not applied yet hold a switch back and are never dropped by it: the focus
// stays where it went, and once the user applies, the edits are on the disk and that program's profile
// goes to the mouse.
TEST_F(FollowFocusTest, EditsNotYetAppliedHoldTheSwitchUntilTheUserAppliesThem) {
  namespace mw = skin::mainwnd;
  test::PrivateSessionBus bus;
  PrepareDataFolder("[Options]\nEnabled=1\nDefaultProfile=1\n[Programs]\nGameClass=3\n");
  const QString game = StartWindow(first_, QStringLiteral("game"), QStringLiteral("GameClass"));
  StartDriver();
  const QString main = test::WindowOf(driver_.processId(), kMainTitle);
  const int applies = Applies();

  // The report rate of profile 1 set to 125 Hz (an 8 ms interval; the profile has 1 ms), not applied.
  const skin::Rect rate = skin::mainset::kRates[0];
  test::ClickAt(main, (rate.left + rate.right) / 2 + mw::kPageArea.left,
                (rate.top + rate.bottom) / 2 + mw::kPageArea.top);
  QTest::qWait(300);
  Activate(game);
  QTest::qWait(1500);  // five settle times
  EXPECT_EQ(Applies(), applies);
  EXPECT_EQ(CurrentProfile(), "1");

  // The user's apply writes the edit; the game's profile follows it.
  const skin::Rect apply = skin::BoundsOf(mw::kApply);
  test::ClickAt(main, (apply.left + apply.right) / 2 + 20, (apply.top + apply.bottom) / 2);
  ExpectSwitch(applies, 2, "3");
  const std::string profile1 = test::ReadFile(DataFolder() + "/Profile/Profile1.cfg");
  ASSERT_EQ(profile1.size(), sizeof(ProfileConfig));
  std::int32_t interval = 0;
  std::memcpy(&interval, profile1.data() + offsetof(ProfileConfig, reportRate), sizeof interval);
  EXPECT_EQ(interval, 8);
  EXPECT_EQ(driver_.state(), QProcess::Running);
}

// On a wlroots compositor (a headless sway of the test's own) the program learns the focused app id from
// the compositor's toplevel list; its own window stays on the test's X server. The rule is made in the rules
// window, whose add menu lists the compositor's app ids.
TEST_F(FollowFocusTest, OnSwayARuleMadeInTheRulesWindowSwitchesTheMouse) {
  if (const QString missing = test::HeadlessSway::Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  test::HeadlessSway sway;
  const QString failed = sway.Start();
  ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
  test::PrivateSessionBus bus;
  PrepareDataFolder("");
  std::filesystem::remove(DataFolder() + "/ProgramProfiles.ini");  // a first use: no rules yet

  TempDir clientRuntime;
  QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
  clientEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  clientEnv.insert(QStringLiteral("WAYLAND_DISPLAY"), sway.socket());
  clientEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(clientRuntime.path()));
  clientEnv.remove(QStringLiteral("DISPLAY"));
  for (auto [client, appId] : {std::pair{&first_, "orbeko.test.game"}, std::pair{&second_, "orbeko.test.editor"}}) {
    client->setProcessEnvironment(clientEnv);
    client->start(kClient, {QStringLiteral("wayland"), QString::fromLatin1(appId)});
    ASSERT_TRUE(client->waitForStarted());
  }
  // Both windows are there before the program starts following (the last one has the focus).
  ASSERT_TRUE(QTest::qWaitFor([&] { return sway.Command(QStringLiteral("[app_id=orbeko.test.game] focus")); }, 10000));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return sway.Command(QStringLiteral("[app_id=orbeko.test.editor] focus")); }, 10000));

  ScopedEnv wlr{"ORBEKO_FOCUS_SOURCE", "wlr"};
  ScopedEnv wayland{"WAYLAND_DISPLAY", sway.socket().toStdString()};
  ScopedEnv onX{"QT_QPA_PLATFORM", "xcb"};  // the window itself stays where xdotool sees it
  StartDriver();
  // The menu offers orbeko.test.editor, then orbeko.test.game.
  const std::string saved = MakeRuleInWindow(1, 4);
  EXPECT_NE(saved.find("Enabled=1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("orbeko.test.game=4"), std::string::npos) << saved;
  const int applies = Applies();

  ASSERT_TRUE(sway.Command(QStringLiteral("[app_id=orbeko.test.game] focus")));
  ExpectSwitch(applies, 1, "4");
  ASSERT_TRUE(sway.Command(QStringLiteral("[app_id=orbeko.test.editor] focus")));
  ExpectSwitch(applies, 2, "1");
  EXPECT_EQ(driver_.state(), QProcess::Running);
}

// The rule made as a user makes it: the support page's button, the rules window's add menu (the programs
// that have windows now), the rule's profile, the on/off box and OK; the next focus on that program's
// window switches the mouse.
TEST_F(FollowFocusTest, ARuleMadeInTheRulesWindowSwitchesTheMouse) {
  test::PrivateSessionBus bus;
  PrepareDataFolder("");
  std::filesystem::remove(DataFolder() + "/ProgramProfiles.ini");  // a first use: no rules yet
  const QString game = StartWindow(first_, QStringLiteral("game"), QStringLiteral("GameClass"));
  StartWindow(second_, QStringLiteral("editor"), QStringLiteral("EditorClass"));
  StartDriver();
  // Both windows are focus_test_client's, one program: the menu's first item. X11 tells its executable,
  // and the rule names it.
  const std::string saved = MakeRuleInWindow(0, 3);
  EXPECT_NE(saved.find("Enabled=1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("focus_test_client=3"), std::string::npos) << saved;

  const int applies = Applies();
  Activate(game);
  ExpectSwitch(applies, 1, "3");
}

}  // namespace
}  // namespace orbeko
