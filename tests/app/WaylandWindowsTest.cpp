// The real orbeko-driver's top-level windows as a dock, the task switcher or a screen reader sees them:
// each shows a title meant for people and carries the desktop entry's id, "orbeko-driver", so they group
// under the menu entry's icon. On Wayland that is the xdg-shell app id, read from a headless sway of the
// test's own; on X11 it is WM_CLASS, read with xprop.
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <string>

#include "app/FirstStart.h"
#include "config/ProfileConfig.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::ScopedEnv;
using test::TempDir;

constexpr int kEnglish = 2;  // language index

// One top-level window as the display server knows it.
struct Seen {
  QString id;
  QString title;
  QString identity;  // the app id on Wayland, WM_CLASS as xprop prints it on X11
};

QString Run(const QString& program, const QStringList& args, bool* ok = nullptr) {
  QProcess p;
  p.start(program, args);
  const bool finished = p.waitForFinished(10000);
  if (ok) *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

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

// A headless sway with its own runtime folder, Wayland socket, IPC socket and configuration.
class HeadlessSway final : public Desktop {
 public:
  ~HeadlessSway() override {
    if (sway_.state() == QProcess::NotRunning) return;
    sway_.terminate();
    if (!sway_.waitForFinished(5000)) sway_.kill();
    sway_.waitForFinished();
  }

  QString Missing() const override {
    for (const char* tool : {"sway", "swaymsg"}) {
      if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty())
        return QStringLiteral("%1 is not installed (scripts/deps.sh installs it)").arg(QString::fromUtf8(tool));
    }
    return {};
  }

  QString Start() override {
    const QString dir = QString::fromStdString(dir_.path());
    runtime_ = dir + QStringLiteral("/run");
    ipc_ = runtime_ + QStringLiteral("/sway-ipc.sock");
    ::mkdir(runtime_.toLocal8Bit().constData(), 0700);
    const QString config = dir + QStringLiteral("/config");
    test::WriteFile(config.toStdString(),
                    "output HEADLESS-1 resolution 1280x1024\n"
                    "xwayland disable\n");
    // sway will not run as root; under root (CI) it runs as "nobody", in folders given to that user.
    const bool root = ::geteuid() == 0;
    if (root) {
      for (const QString& path : {dir, runtime_, config}) {
        if (::lchown(path.toLocal8Bit().constData(), kNobody, kNobody) != 0) return QStringLiteral("chown failed");
      }
      sway_.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
      });
    }
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), dir);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
    env.insert(QStringLiteral("SWAYSOCK"), ipc_);
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    sway_.setProcessEnvironment(env);
    sway_.setProcessChannelMode(QProcess::MergedChannels);
    sway_.start(QStringLiteral("sway"), {QStringLiteral("-c"), config});
    // Ready once the IPC answers and the Wayland socket is there (sway names it itself).
    const bool up = QTest::qWaitFor(
        [&] {
          if (sway_.state() == QProcess::NotRunning) return true;
          const QStringList sockets = QDir(runtime_).entryList({QStringLiteral("wayland-*")}, QDir::System);
          for (const QString& name : sockets) {
            if (!name.endsWith(QStringLiteral(".lock"))) socket_ = runtime_ + QLatin1Char('/') + name;
          }
          return !socket_.isEmpty() && !Tree().isEmpty();
        },
        20000);
    if (!up || sway_.state() == QProcess::NotRunning)
      return QStringLiteral("sway did not start:\n") + QString::fromUtf8(sway_.readAll());
    return {};
  }

  void SetUpProgram(QProcessEnvironment& env) const override {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // A whole path: the program keeps the runtime folder of its own user.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    env.remove(QStringLiteral("DISPLAY"));
  }

  QList<Seen> WindowsOf(qint64 pid) override {
    QList<Seen> windows;
    Collect(Tree(), pid, windows);
    return windows;
  }

  void Close(const Seen& window) override {
    Run(QStringLiteral("swaymsg"), {QStringLiteral("-s"), ipc_, QStringLiteral("[con_id=%1] kill").arg(window.id)});
  }

 private:
  static constexpr uid_t kNobody = 65534;

  QJsonObject Tree() const {
    bool ok = false;
    const QString json =
        Run(QStringLiteral("swaymsg"),
            {QStringLiteral("-s"), ipc_, QStringLiteral("-t"), QStringLiteral("get_tree"), QStringLiteral("-r")}, &ok);
    return ok ? QJsonDocument::fromJson(json.toUtf8()).object() : QJsonObject();
  }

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

  TempDir dir_;
  QString runtime_, ipc_, socket_;
  QProcess sway_;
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
    const QStringList ids = Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--pid"), QString::number(pid)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
      bool named = false, classed = false;
      const QString title = Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}, &named);
      // WM_CLASS(STRING) = "instance", "class"
      const QString wmClass =
          Run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")}, &classed);
      // A window closed between the listing and these questions is gone, not nameless.
      if (named && classed) windows.append({id, title, wmClass.section(QStringLiteral(" = "), 1)});
    }
    return windows;
  }

  void Close(const Seen& window) override {
    Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window.id});
    Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
  }
};

struct DesktopCase {
  const char* name;
  std::unique_ptr<Desktop> (*make)();
  const char* identity;  // what every window of the program carries
};

const DesktopCase kDesktops[] = {
    {"Wayland", [] { return std::unique_ptr<Desktop>(new HeadlessSway); }, "orbeko-driver"},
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
