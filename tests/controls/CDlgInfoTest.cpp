// The skinned message box: answers, the self-closing notice, text layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "config/UiText.h"
#include "controls/CDlgInfo.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/SkinLayout.h"

namespace orbeko {
namespace {

// Runs `action` on the modal box once it is up.
void WhenBoxShows(std::function<void(CDlgInfo*)> action) {
  // A zero-delay single shot only runs once an event loop turns, which here is the box's own modal
  // loop inside ShowInfoBox, so queuing it before the call is what lets the action reach a box
  // that is already up. `action` is captured by value because the timer fires after WhenBoxShows
  // has returned.
  QTimer::singleShot(0, [action] {
    auto* box = qobject_cast<CDlgInfo*>(QApplication::activeModalWidget());
    // An ASSERT inside this void lambda returns only from the lambda, so with no modal box the
    // action is skipped and the test carries on.
    ASSERT_NE(box, nullptr);
    action(box);
  });
}

// One key press against a box with or without Cancel; `expected` is what ShowInfoBox returns, 1
// for the OK answer and 2 for the cancel answer in these cases.
struct AnswerCase {
  const char* name;
  bool withCancel;
  int key;
  int expected;
};

class InfoBoxAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(InfoBoxAnswer, KeysAnswerLikeOkAndCancel) {
  const AnswerCase& c = GetParam();
  // The case is taken by reference; that is sound because the lambda runs inside ShowInfoBox,
  // while this test body is still on the stack. The key is stored as an int, hence the cast back
  // to Qt::Key.
  WhenBoxShows([&](CDlgInfo* box) { QTest::keyClick(box, static_cast<Qt::Key>(c.key)); });
  EXPECT_EQ(ShowInfoBox("Delete this macro?", c.withCancel), c.expected);
}

// Return and Enter both answer 1. Escape answers 2 even on a box that has no Cancel button. The
// name generator turns each case's name into the test name, which is why the names contain no
// spaces.
INSTANTIATE_TEST_SUITE_P(Keys, InfoBoxAnswer,
                         ::testing::Values(AnswerCase{"CancelBoxEnter", true, Qt::Key_Return, 1},
                                           AnswerCase{"CancelBoxEscape", true, Qt::Key_Escape, 2},
                                           AnswerCase{"OkBoxEnter", false, Qt::Key_Enter, 1},
                                           AnswerCase{"OkBoxEscape", false, Qt::Key_Escape, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InfoBox, ButtonsAnswerAndSitAtTheirRectangles) {
  WhenBoxShows([](CDlgInfo* box) {
    EXPECT_EQ(box->size(), QSize(skin::info::kSize.width, skin::info::kSize.height));
    // The two buttons sit side by side: OK covers x 178..243 (178 + 66 = 244), and Cancel starts
    // at 245.
    EXPECT_EQ(box->okButton()->geometry(), QRect(178, 127, 66, 32));
    EXPECT_EQ(box->cancelButton()->geometry(), QRect(245, 127, 66, 32));
    EXPECT_EQ(box->closeButton()->geometry(), QRect(300, 0, 29, 29));
    EXPECT_EQ(box->okButton()->GetText(), QStringLiteral("OK"));
    EXPECT_EQ(box->cancelButton()->GetText(), QStringLiteral("Cancel"));
    // Clicking Cancel ends the modal loop, and ShowInfoBox returns 2.
    QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
  });
  EXPECT_EQ(ShowInfoBox("Question", true), 2);

  WhenBoxShows([](CDlgInfo* box) {
    // A box without Cancel has no cancel button at all, and its OK moves right from x 178 to x
    // 240.
    EXPECT_EQ(box->cancelButton(), nullptr);
    EXPECT_EQ(box->okButton()->geometry(), QRect(240, 127, 66, 32));
    // The close button in the title band gives the same answer as Cancel, 2.
    QTest::mouseClick(box->closeButton(), Qt::LeftButton);
  });
  EXPECT_EQ(ShowInfoBox("Notice", false), 2);

  WhenBoxShows([](CDlgInfo* box) { QTest::mouseClick(box->okButton(), Qt::LeftButton); });
  // Clicking OK on a box that also has Cancel still answers 1.
  EXPECT_EQ(ShowInfoBox("Question", true), 1);
}

TEST(InfoBox, AnswersAQuestionAskedFromAWorkerThread) {
  // The box runs on the user-interface thread while the worker waits for the answer.
  QTimer answerer;
  // The timer repeats every 20 ms because the worker's box may not be up at the first timeout.
  // Ticks that find no modal box get a null from qobject_cast and do nothing.
  QObject::connect(&answerer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<CDlgInfo*>(QApplication::activeModalWidget())) QTest::keyClick(box, Qt::Key_Return);
  });
  answerer.start(20);
  std::atomic<int> answer{0};
  // The answer is written by the worker and read by this thread, hence the atomic. It starts at 0
  // because every real answer here is 1 or 2.
  std::thread worker([&] { answer = ShowInfoBox("Asked by a worker", true); });
  // qWaitFor keeps running this thread's event loop while it waits, which is what lets the timer
  // fire and the box be shown and answered. It gives up after 5000 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer.load() != 0; }, 5000));
  // The thread is joined before the checks end, because a std::thread destroyed while still
  // joinable calls std::terminate.
  worker.join();
  EXPECT_EQ(answer.load(), 1);
}

TEST(InfoBox, ChineseInterfaceUsesChineseWords) {
  // chineseUi is a global switch, so it is set before the box is built. EXPECT failures do not
  // leave the test early, so the reset at the end always runs.
  chineseUi = 1;
  WhenBoxShows([](CDlgInfo* box) {
    EXPECT_EQ(box->okButton()->GetText(), QStringLiteral("确定"));
    EXPECT_EQ(box->cancelButton()->GetText(), QStringLiteral("取消"));
    // reject() answers 2, the same as Escape.
    box->reject();
  });
  EXPECT_EQ(ShowInfoBox("问题", true), 2);
  chineseUi = 0;
}

TEST(InfoBox, SelfClosingNoticeCountsDownInTheLowerRightCorner) {
  // Holds the OK caption before any tick and after each of the first five ticks.
  std::vector<QString> texts;
  WhenBoxShows([&](CDlgInfo* box) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The notice sits flush with the bottom of the available area and 10 px in from its right
    // edge. For example, with an area at (0,0) of 1920×1040 and a 330×200 box, the position is
    // (1580, 840).
    EXPECT_EQ(box->pos(),
              QPoint(area.x() + area.width() - box->width() - 10, area.y() + area.height() - box->height()));
    texts.push_back(box->okButton()->GetText());
    // The ticks are called directly, so the test does not wait out real seconds. The first tick
    // leaves the caption at "OK (5s)", and the next four count down to "OK (1s)".
    for (int tick = 0; tick < 5; ++tick) {
      box->OnCountdownTick();
      texts.push_back(box->okButton()->GetText());
    }
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->countdownRunning());
    // The sixth tick stops the countdown and closes the box; ShowCountdownNotice then returns 2,
    // the cancel answer.
    box->OnCountdownTick();  // the sixth tick closes it
    EXPECT_FALSE(box->countdownRunning());
  });
  EXPECT_EQ(ShowCountdownNotice("Mouse found"), 2);
  EXPECT_EQ(texts, (std::vector<QString>{"OK (5s)", "OK (5s)", "OK (4s)", "OK (3s)", "OK (2s)", "OK (1s)"}));
}

TEST(InfoBox, SelfClosingNoticeAnsweredBeforeItCloses) {
  WhenBoxShows([](CDlgInfo* box) {
    // One tick has run, but Return still answers 1 while the countdown is going.
    box->OnCountdownTick();
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(ShowCountdownNotice("Mouse found"), 1);
}

// Rows between the title band and the buttons that hold pixels of the message colour in the text's
// columns.
std::vector<int> TextRows(const QImage& image) {
  std::vector<int> rows;
  // Only rows 31..126 and columns 90..304 are scanned. Rows 127 and below are where the buttons
  // begin.
  for (int y = 31; y < 127; ++y) {
    for (int x = 90; x < 305; ++x) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts as message ink when red < 140, green < 150 and blue < 160. The break
      // records each row at most once, so the rows come out in ascending order.
      if (c.red() < 140 && c.green() < 150 && c.blue() < 160) {
        rows.push_back(y);
        break;
      }
    }
  }
  return rows;
}

TEST(InfoBox, LongMessageWrapsBelowItsRectangle) {
  CDlgInfo box;
  box.SetMessageText(QStringLiteral("Short"));
  // Initialise lays the box out, and grab() renders it without the box being shown.
  box.Initialise();
  const std::vector<int> oneLine = TextRows(box.grab().toImage());
  ASSERT_FALSE(oneLine.empty());
  // A short message stays inside rows 73..91.
  EXPECT_GE(oneLine.front(), 73);
  EXPECT_LE(oneLine.back(), 91);

  CDlgInfo longBox;
  longBox.SetMessageText(QStringLiteral("The profile could not be written to the mouse, please try again"));
  longBox.Initialise();
  const std::vector<int> wrapped = TextRows(longBox.grab().toImage());
  ASSERT_FALSE(wrapped.empty());
  EXPECT_GE(wrapped.front(), 73);
  // The last inked row lies below 95, past the one-line band, so the long message wrapped downward
  // instead of being clipped.
  EXPECT_GT(wrapped.back(), 95);
  EXPECT_LT(wrapped.back(), 127);  // still above the buttons
}

}  // namespace
}  // namespace orbeko
