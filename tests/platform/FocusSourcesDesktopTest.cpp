// The focused program's sources against real desktops: the X source on the test run's X server with an
// openbox of the test's own (it keeps _NET_ACTIVE_WINDOW), the wlroots source on a headless sway; in both,
// windows of two programs made by focus_test_client are focused in turn.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/FocusSourceChoice.h"
#include "platform/QtFdWatcher.h"
#include "platform/WlrFocusSource.h"
#include "platform/X11FocusSource.h"
#include "support/HeadlessSway.h"
#include "support/TestSupport.h"

namespace orbeko {

void PrintTo(const FocusedProgram& p, std::ostream* os) {
  *os << "{exe \"" << p.executable << "\", app id \"" << p.appId << "\", class \"" << p.windowClass << "\", instance \""
      << p.instance << "\", pid " << p.pid << "}";
}

namespace {

using test::RunTool;

const QString kClient = QStringLiteral(ORBEKO_FOCUS_TEST_CLIENT);

// What a source delivered, in order.
struct Deliveries {
  std::vector<FocusedProgram> seen;
  FocusSource::Callback Record() {
    return [this](const FocusedProgram& p) { seen.push_back(p); };
  }
  // Waits until the last delivery is `expected`.
  bool WaitForLast(const FocusedProgram& expected) {
    return QTest::qWaitFor([&] { return !seen.empty() && seen.back() == expected; }, 10000);
  }
  // A source delivers changes: never the same program twice in a row.
  void ExpectNoRepeats() const {
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i - 1], seen[i]) << "delivery " << i;
  }
};

// The clients a test started, killed with it.
class Clients {
 public:
  ~Clients() {
    for (auto& p : processes_) {
      p->kill();
      p->waitForFinished();
    }
  }
  QProcess& Start(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    processes_.push_back(std::make_unique<QProcess>());
    QProcess& p = *processes_.back();
    p.setProcessEnvironment(env);
    p.start(kClient, args);
    EXPECT_TRUE(p.waitForStarted()) << kClient.toStdString();
    return p;
  }

 private:
  std::vector<std::unique_ptr<QProcess>> processes_;
};

class X11FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        << "openbox is missing (scripts/deps.sh installs it)";
    openbox_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(openbox_.waitForStarted());
    // Up once it has announced itself on the root window.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
          return RunTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
              .contains(QStringLiteral("window id"));
        },
        10000));
  }
  void TearDown() override {
    if (openbox_.state() == QProcess::NotRunning) return;
    openbox_.terminate();
    if (!openbox_.waitForFinished(5000)) openbox_.kill();
    // The next test's server should not keep this one's active window.
    RunTool(QStringLiteral("xprop"),
            {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("_NET_ACTIVE_WINDOW")});
  }

  // A client window; returns its id as xdotool takes it.
  QString StartWindow(const QStringList& args, qint64* pid = nullptr) {
    QProcess& p = clients_.Start(QStringList{QStringLiteral("x11")} + args);
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.canReadLine(); }, 10000));
    if (pid) *pid = p.processId();
    return QString::fromUtf8(p.readLine()).trimmed();
  }
  static void Activate(const QString& window) {
    bool ok = false;
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window}, &ok);
    EXPECT_TRUE(ok) << "xdotool windowactivate " << window.toStdString();
  }

  QProcess openbox_;
  Clients clients_;
};

TEST_F(X11FocusTest, FollowsTheActiveWindowAndTellsWhatItKnowsOfItsProgram) {
  qint64 firstPid = 0;
  const QString first = StartWindow({QStringLiteral("first-instance"), QStringLiteral("FirstClass")}, &firstPid);
  // A window that gives no _NET_WM_PID: its WM_CLASS is all there is.
  const QString second =
      StartWindow({QStringLiteral("second-instance"), QStringLiteral("SecondClass"), QStringLiteral("--no-pid")});
  const FocusedProgram firstProgram{kClient.toStdString(), "", "FirstClass", "first-instance",
                                    static_cast<int>(firstPid)};
  const FocusedProgram secondProgram{"", "", "SecondClass", "second-instance", 0};

  QtFdWatcher watcher;
  Deliveries deliveries;
  X11FocusSource source;
  ASSERT_TRUE(source.Start(watcher, deliveries.Record()));
  ASSERT_EQ(deliveries.seen.size(), 1u) << "the focus at the start is delivered at once";

  Activate(first);
  EXPECT_TRUE(deliveries.WaitForLast(firstProgram));
  Activate(second);
  EXPECT_TRUE(deliveries.WaitForLast(secondProgram));

  // The active window names a window that is gone: its reads fail with X errors, which the program lives
  // through; nothing is known of it.
  const QString gone = QString::number(first.toUInt() + 0x1000);
  RunTool(QStringLiteral("xprop"),
          {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_ACTIVE_WINDOW"), QStringLiteral("32c"),
           QStringLiteral("-set"), QStringLiteral("_NET_ACTIVE_WINDOW"), gone});
  EXPECT_TRUE(deliveries.WaitForLast(FocusedProgram{}));
  Activate(first);
  EXPECT_TRUE(deliveries.WaitForLast(firstProgram));

  const std::vector<FocusedProgram> tail(deliveries.seen.end() - 4, deliveries.seen.end());
  EXPECT_EQ(tail, (std::vector<FocusedProgram>{firstProgram, secondProgram, FocusedProgram{}, firstProgram}));
  deliveries.ExpectNoRepeats();

  // Both programs are offered for a rule, without their process ids.
  FocusedProgram firstListed = firstProgram;
  firstListed.pid = 0;
  EXPECT_EQ(source.OpenPrograms(), (std::vector<FocusedProgram>{firstListed, secondProgram}));

  source.Stop();
  const std::size_t delivered = deliveries.seen.size();
  Activate(second);
  QTest::qWait(200);
  EXPECT_EQ(deliveries.seen.size(), delivered) << "nothing after Stop";
}

TEST(WlrFocusTest, FollowsTheActivatedToplevelOfSway) {
  if (const QString missing = test::HeadlessSway::Missing(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  test::HeadlessSway sway;
  const QString failed = sway.Start();
  ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
  const std::string socket = sway.socket().toStdString();

  // A wlroots compositor is asked first, whatever desktop the session names.
  FocusEnvironment env;
  env.waylandDisplay = socket;
  env.currentDesktop = "KDE";
  env.wlrOffered = [&] { return WlrFocusSource::Offered(socket); };
  EXPECT_EQ(PlanFocusSource(env).kind, FocusSourceKind::kWlr);

  QtFdWatcher watcher;
  Deliveries deliveries;
  WlrFocusSource source(socket);
  ASSERT_TRUE(source.Start(watcher, deliveries.Record()));
  EXPECT_EQ(deliveries.seen, std::vector<FocusedProgram>{FocusedProgram{}}) << "no window yet";

  test::TempDir runtime;
  QProcessEnvironment clientEnv = QProcessEnvironment::systemEnvironment();
  clientEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  clientEnv.insert(QStringLiteral("WAYLAND_DISPLAY"), sway.socket());
  clientEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path()));
  clientEnv.remove(QStringLiteral("DISPLAY"));
  Clients clients;
  const FocusedProgram first{"", "orbeko.test.first", "", "", 0};
  const FocusedProgram second{"", "orbeko.test.second", "", "", 0};
  clients.Start({QStringLiteral("wayland"), QString::fromStdString(first.appId)}, clientEnv);
  ASSERT_TRUE(deliveries.WaitForLast(first)) << "sway focuses a new window";
  clients.Start({QStringLiteral("wayland"), QString::fromStdString(second.appId)}, clientEnv);
  ASSERT_TRUE(deliveries.WaitForLast(second));

  ASSERT_TRUE(sway.Command(QStringLiteral("[app_id=orbeko.test.first] focus")));
  EXPECT_TRUE(deliveries.WaitForLast(first));
  ASSERT_TRUE(sway.Command(QStringLiteral("[app_id=orbeko.test.second] focus")));
  EXPECT_TRUE(deliveries.WaitForLast(second));
  EXPECT_EQ(source.OpenPrograms(), (std::vector<FocusedProgram>{first, second}));

  // The focused window closes: the focus goes back to the other one.
  ASSERT_TRUE(sway.Command(QStringLiteral("[app_id=orbeko.test.second] kill")));
  EXPECT_TRUE(deliveries.WaitForLast(first));
  EXPECT_EQ(source.OpenPrograms(), std::vector<FocusedProgram>{first});

  const std::vector<FocusedProgram> tail(deliveries.seen.end() - 3, deliveries.seen.end());
  EXPECT_EQ(tail, (std::vector<FocusedProgram>{first, second, first}));
  deliveries.ExpectNoRepeats();
}

}  // namespace
}  // namespace orbeko
