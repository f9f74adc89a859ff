// The progress window: progress messages, closing at 100, keys that cannot close it.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTest>

#include "controls/CDlgProgress.h"
#include "controls/CPngHProgressBar.h"
#include "controls/SkinLayout.h"
#include "platform/PostMessage.h"

namespace orbeko {
namespace {

class ProgressWindow : public ::testing::Test {
 protected:
  void Show() {
    window_.Prepare();
    window_.show();
  }
  void Progress(int percent) {
    // The percent travels in the first message parameter. Events are processed twice so that the
    // posted message, and whatever is queued while it is handled, are both delivered before the
    // checks.
    PostMessage(&window_, CDlgProgress::kProgressMessage, static_cast<quintptr>(percent), 0);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // The close delay goes through this sleeper, so the test records it instead of sleeping. waits()
  // lists each requested delay in milliseconds.
  RecordingSleeper sleeper_;
  // window_ is declared after sleeper_, so the sleeper already exists when the window is
  // constructed with it.
  CDlgProgress window_{sleeper_};
};

TEST_F(ProgressWindow, ClosesHalfASecondAfter100ButNotAfter99) {
  Show();
  EXPECT_EQ(window_.size(), QSize(skin::progress::kSize.width, skin::progress::kSize.height));
  EXPECT_EQ(window_.bar()->geometry(), QRect(35, 47, 260, 9));
  // Any value up to 99 only moves the bar. Only 100 closes the window, after exactly one 500 ms
  // wait.
  for (int percent : {0, 7, 60, 99}) Progress(percent);
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(window_.bar()->GetPos(), 99);
  EXPECT_TRUE(sleeper_.waits().empty());
  Progress(100);
  EXPECT_FALSE(window_.isVisible());
  EXPECT_EQ(sleeper_.waits(), (std::vector<std::uint32_t>{500}));
}

TEST_F(ProgressWindow, KeysAndTheWindowManagerCannotCloseIt) {
  Show();
  // These keys close an ordinary dialog, and Alt+F4 closes most windows. Here none of them may
  // close the progress window.
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(&window_, key);
  QTest::keyClick(&window_, Qt::Key_F4, Qt::AltModifier);
  QCloseEvent close;  // what Alt+F4 becomes when the window manager handles it
  QCoreApplication::sendEvent(&window_, &close);
  // Even a direct reject() leaves the window visible.
  window_.reject();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window_.isVisible());
}

TEST_F(ProgressWindow, ShowsAgainFromZeroWithFreshPictures) {
  Show();
  Progress(70);
  Progress(100);
  // Closing at 100 releases the pictures, and the next Prepare loads them again and sets the bar
  // back to 0.
  EXPECT_FALSE(window_.picturesLoaded());
  Show();
  EXPECT_TRUE(window_.picturesLoaded());
  EXPECT_EQ(window_.bar()->GetPos(), 0);
  EXPECT_TRUE(window_.isVisible());
}

TEST_F(ProgressWindow, ClosesAtOnceWhenTheWriteFails) {
  Show();
  Progress(21);
  // After a failure the window closes without the 500 ms wait.
  window_.CloseAfterFailure();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window_.isVisible());
  EXPECT_TRUE(sleeper_.waits().empty());
}

}  // namespace
}  // namespace orbeko
