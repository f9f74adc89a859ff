// The real orbeko-driver's top-level windows as a dock, the task switcher or a screen reader sees them:
// each shows a title meant for people and carries the desktop entry's id, "orbeko-driver", so they group
// under the menu entry's icon. On Wayland that is the xdg-shell app id, read from a headless sway of the
// test's own; on X11 it is WM_CLASS, read with xprop.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <memory>
#include <string>

#include "app/FirstStart.h"
#include "config/ProfileConfig.h"
#include "support/HeadlessSway.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::RunTool;
using test::ScopedEnv;
using test::TempDir;

constexpr int kEnglish = 2;  // language index

// One top-level window as the display server knows it.
struct Seen {
  QString id;
  QString title;
  QString identity;  // the app id on Wayland, WM_CLASS as xprop prints it on X11
};

// The display server the program runs on, as the test reaches it.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // Why the test cannot run here; empty when it can.
  virtual QString Missing() const = 0;
  // Empty once it is up; else what went wrong.
  virtual QString Start() { return {}; }
  virtual void SetUpProgram(QProcessEnvironment& env) const = 0;
  virtual QList<Seen> WindowsOf(qint64 pid) = 0;
  virtual void Close(const Seen& window) = 0;
};

// The headless sway of tests/support, as this test reaches it.
class SwayDesktop final : public Desktop {
 public:
  QString Missing() const override { return test::HeadlessSway::Missing(); }
  QString Start() override { return sway_.Start(); }

  void SetUpProgram(QProcessEnvironment& env) const override {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // A whole path: the program keeps the runtime folder of its own user.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), sway_.socket());
    env.remove(QStringLiteral("DISPLAY"));
  }

  QList<Seen> WindowsOf(qint64 pid) override {
    QList<Seen> windows;
    Collect(sway_.Tree(), pid, windows);
    return windows;
  }

  void Close(const Seen& window) override { sway_.Command(QStringLiteral("[con_id=%1] kill").arg(window.id)); }

 private:
  // The windows of `pid` under `node`, tiled and floating.
  static void Collect(const QJsonObject& node, qint64 pid, QList<Seen>& windows) {
    if (node.value(QStringLiteral("pid")).toInteger(-1) == pid) {
      windows.append({QString::number(node.value(QStringLiteral("id")).toInteger()),
                      node.value(QStringLiteral("name")).toString(), node.value(QStringLiteral("app_id")).toString()});
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
      for (const QJsonValue& child : node.value(QString::fromUtf8(children)).toArray())
        Collect(child.toObject(), pid, windows);
    }
  }

  test::HeadlessSway sway_;
};

// The X server of the test run (xvfb-run).
class XServer final : public Desktop {
 public:
  QString Missing() const override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return QStringLiteral("needs an X server (run under xvfb-run)");
    return {};
  }

  void SetUpProgram(QProcessEnvironment& env) const override {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  }

  QList<Seen> WindowsOf(qint64 pid) override {
    QList<Seen> windows;
    const QStringList ids =
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--pid"), QString::number(pid)})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
      bool named = false, classed = false;
      const QString title = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}, &named);
      // WM_CLASS(STRING) = "instance", "class"
      const QString wmClass =
          RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")}, &classed);
      // A window closed between the listing and these questions is gone, not nameless.
      if (named && classed) windows.append({id, title, wmClass.section(QStringLiteral(" = "), 1)});
    }
    return windows;
  }

  void Close(const Seen& window) override {
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.id});
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
  }
};

struct DesktopCase {
  const char* name;
  std::unique_ptr<Desktop> (*make)();
  const char* identity;  // what every window of the program carries
};

const DesktopCase kDesktops[] = {
    {"Wayland", [] { return std::unique_ptr<Desktop>(new SwayDesktop); }, "orbeko-driver"},
    {"X11", [] { return std::unique_ptr<Desktop>(new XServer); }, R"("orbeko-driver", "orbeko-driver")"},
};

class WindowIdentityTest : public ::testing::TestWithParam<DesktopCase> {
 protected:
  void SetUp() override {
    desktop_ = GetParam().make();
    const QString missing = desktop_->Missing();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    const QString failed = desktop_->Start();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
  }
  void TearDown() override {
    if (driver_.state() == QProcess::NotRunning) return;
    driver_.kill();
    driver_.waitForFinished();
  }

  std::string DataFolder() const { return dataDir_.path() + "/ORBEKO/7316"; }
  // A data folder that has been used before: its files there, K46 chosen, English saved.
  void SeedUsedDataFolder() {
    AppPaths paths;
    paths.dataFolder = DataFolder();
    ASSERT_TRUE(SeedDataFolder(paths, kEnglish));
    test::WriteFile(DataFolder() + "/DeviceModel.ini", "[Orbeko]\nDeviceModel=K46\n");
  }
  void Start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    desktop_->SetUpProgram(env);
    driver_.setProgram(QStringLiteral(ORBEKO_DRIVER));
    driver_.setArguments({QStringLiteral("--emulate")});
    driver_.setProcessEnvironment(env);
    driver_.start();
    ASSERT_TRUE(driver_.waitForStarted());
  }

  // Every window of the program carries the entry's id and a title meant for people; each is checked once.
  void Check(const QList<Seen>& windows) {
    // A class name (OrbekoInfoDlg, CK410SDriverDlg) is one word with a capital inside it.
    static const QRegularExpression internalName(QStringLiteral("^\\S*[a-z][A-Z]\\S*$"));
    for (const Seen& w : windows) {
      if (checked_.contains(w.id + w.title)) continue;
      checked_.insert(w.id + w.title);
      EXPECT_EQ(w.identity.toStdString(), GetParam().identity) << "window \"" << w.title.toStdString() << "\"";
      EXPECT_FALSE(w.title.isEmpty() || internalName.match(w.title).hasMatch()) << w.title.toStdString();
    }
  }

  // Waits for the program's window titled `title`; with `closeOthers`, closes every other window that
  // comes first (the start-up messages) and returns their titles.
  QStringList WaitFor(const QString& title, bool closeOthers = false) {
    QStringList closed;
    QList<Seen> windows;
    const bool appeared = QTest::qWaitFor(
        [&] {
          windows = desktop_->WindowsOf(driver_.processId());
          Check(windows);
          for (const Seen& w : windows) {
            if (w.title == title) return true;
          }
          for (const Seen& w : windows) {
            if (!closeOthers || closedIds_.contains(w.id)) continue;  // asked once; it may take a moment to go
            closedIds_.insert(w.id);
            closed.append(w.title);
            desktop_->Close(w);
          }
          return false;
        },
        30000);
    EXPECT_TRUE(appeared) << "no window \"" << title.toStdString() << "\" appeared; closed before: \""
                          << closed.join(QStringLiteral("\", \"")).toStdString() << "\"";
    return closed;
  }

  std::unique_ptr<Desktop> desktop_;
  TempDir runtimeDir_, dataDir_;
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", runtimeDir_.path()};
  ScopedEnv data_{"XDG_DATA_HOME", dataDir_.path()};
  ScopedEnv hooks_{"ORBEKO_INPUT_HOOKS", "none"};
  QProcess driver_;
  QSet<QString> checked_, closedIds_;
};

TEST_P(WindowIdentityTest, ModelChooserOfAFreshDataFolder) {
  Start();
  WaitFor(QStringLiteral("Select Orbeko device model"));
}

TEST_P(WindowIdentityTest, MessageBoxesAndTheMainWindow) {
  SeedUsedDataFolder();
  // A first profile without its magic number: the system box says it is invalid.
  test::WriteFile(DataFolder() + "/Profile/Profile1.cfg", std::string(sizeof(ProfileConfig), '\0'));
  Start();
  EXPECT_EQ(WaitFor(QStringLiteral("Orbeko K-Gaming Mouse Driver"), true), QStringList{QStringLiteral("Info")});
  // The emulated mouse goes away: the program's own box says so before it ends.
  ::kill(static_cast<pid_t>(driver_.processId()), SIGUSR1);
  WaitFor(QStringLiteral("Tips"));
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowIdentityTest, ::testing::ValuesIn(kDesktops),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbeko
