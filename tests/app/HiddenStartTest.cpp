// A hidden start (the log-in's autostart entry, the unit a plug starts) beside a running copy: it ends
// without waking that copy, whose window stays where the user left it; a plain start still wakes it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <memory>

#include "app/CK410SDriverApp.h"
#include "app/CK410SDriverDlg.h"
#include "platform/SingleInstance.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

class HiddenStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("DISPLAY").isEmpty()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  }

  // Runs orbeko-driver with `args` to its end; its exit code.
  static int RunToEnd(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(ORBEKO_DRIVER), args);
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
  }

  test::TempDir runtimeDir_, dataDir_;
  test::ScopedEnv runtime_{"XDG_RUNTIME_DIR", runtimeDir_.path()};
  test::ScopedEnv data_{"XDG_DATA_HOME", dataDir_.path()};
};

TEST_F(HiddenStartTest, LeavesTheRunningCopysWindowHidden) {
  CK410SDriverApp app({}, std::make_unique<test::RecordingNotifier>());
  SingleInstance first;
  ASSERT_TRUE(first.Acquire());
  CK410SDriverDlg window(app);
  first.SetMainWindow(&window);
  ASSERT_FALSE(window.isVisible());

  EXPECT_EQ(RunToEnd({QStringLiteral("--hidden")}), 0);
  QTest::qWait(500);  // time for a hand-over to arrive, were one sent
  EXPECT_FALSE(window.isVisible()) << "a hidden start showed the running copy's window";

  // The running copy listened all along: a plain start wakes it.
  EXPECT_EQ(RunToEnd({}), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
}

}  // namespace
}  // namespace orbeko
