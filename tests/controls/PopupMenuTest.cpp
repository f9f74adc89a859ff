// The layered popup menu and the language menu: layout, hot tracking, choosing, closing.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "MessageRecorder.h"
#include "controls/CMenuEx.h"
#include "controls/SkinLayout.h"

namespace orbeko {
namespace {

using Message = test::MessageRecorder::Message;
// Message code the menu is created with; a chosen item comes back to the owner under this code,
// with the item's command id as lParam, as ReleasingOnTheHotItemChoosesIt expects.
constexpr std::uint32_t kNotify = 0x401;

// Builds one mouse event at a local position and delivers it synchronously, so the menu's state
// can be checked right after. Moves carry no triggering button, while presses and releases carry
// the left one. buttons is the held state after the event, which is why a release passes none.
void Send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}
void Move(QWidget* w, QPoint pos) {
  Send(w, QEvent::MouseMove, pos, Qt::NoButton);
}
void Press(QWidget* w, QPoint pos) {
  Send(w, QEvent::MouseButtonPress, pos, Qt::LeftButton);
}
void Release(QWidget* w, QPoint pos) {
  Send(w, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

// The centre of item i (0-based) of a menu without separators.
QPoint ItemCentre(int i) {
  // Items start at kTop and repeat every kItemHeight, and the 11 lands half way down a 22-pixel
  // item. With the first item at 6 and items 22 high, as the width test expects, item 2's centre
  // is (50, 6 + 44 + 11) = (50, 61).
  return QPoint(50, skin::menuex::kTop + i * skin::menuex::kItemHeight + 11);
}

class PopupMenu : public ::testing::Test {
 protected:
  // Command ids are 100 plus the 1-based item number, so index 2 chooses 103. The requested
  // rectangle is only 40 high, but the tests below show that the height comes from the items while
  // the position is kept.
  void Open(int items) {
    menu_ = new CMenuEx;
    for (int i = 1; i <= items; ++i) menu_->AddMenuItem(QStringLiteral("Item %1").arg(i), 0, 100 + i);
    ASSERT_EQ(menu_->Create(&owner_, QRect(200, 100, 116, 40), kNotify), 0);
  }
  // menu_ is a QPointer, so it is null when a test has already let the popup delete itself.
  // Processing events afterwards delivers what the close posted before owner_ is destroyed.
  void TearDown() override {
    if (menu_) menu_->close();
    QCoreApplication::processEvents();
  }
  test::MessageRecorder owner_;
  QPointer<CMenuEx> menu_;
};

// Height is 6 above the items, 22 per item, 4 per separator and 3 below: 6 + 12 * 22 + 3 = 273.
// The separator starts 2 below the last item (6 + 264 + 2 = 272) and runs from x 32 to 6 short of
// the right edge: 116 - 32 - 6 = 78.
TEST_F(PopupMenu, TwelveItemsMake116By273AndASeparatorAddsFour) {
  Open(12);
  EXPECT_EQ(menu_->size(), QSize(116, 273));
  EXPECT_EQ(menu_->pos(), QPoint(200, 100));
  menu_->AddSeparator();
  EXPECT_EQ(menu_->size(), QSize(116, 277));
  EXPECT_EQ(menu_->items().back().rect, QRect(32, 272, 78, 1));
}

TEST_F(PopupMenu, AWiderMenuWidensItsItemsAndNeverNarrowsBelowTheStandard) {
  Open(2);
  menu_->AddSeparator();
  menu_->SetWidth(240);
  // 6 above, two items, one separator and 3 below: 57.
  EXPECT_EQ(menu_->size(), QSize(240, 6 + 2 * 22 + 4 + 3));
  // Items keep a 6-pixel margin on each side, so 240 - 12 = 228. The separator keeps 32 on the
  // left and 6 on the right: 240 - 38 = 202.
  EXPECT_EQ(menu_->items()[1].rect, QRect(6, 28, 228, 22));
  EXPECT_EQ(menu_->items()[2].rect, QRect(32, 52, 202, 1));
  // A request below 116 is clamped to 116, and the items shrink back to 116 - 12 = 104.
  menu_->SetWidth(50);
  EXPECT_EQ(menu_->width(), 116);
  EXPECT_EQ(menu_->items()[0].rect, QRect(6, 6, 104, 22));
}

// Moving within the hot item must not redraw. Each change of hot item, including to none over the
// frame, costs exactly one render.
TEST_F(PopupMenu, RedrawsOncePerItemChange) {
  Open(3);
  Move(menu_, ItemCentre(0));
  // Taken after the first hover, so the baseline already includes item 0 becoming hot.
  const int first = menu_->renderCount();
  EXPECT_EQ(menu_->hotItem(), 0);
  Move(menu_, ItemCentre(0) + QPoint(20, 3));
  EXPECT_EQ(menu_->renderCount(), first);
  Move(menu_, ItemCentre(1));
  EXPECT_EQ(menu_->renderCount(), first + 1);
  EXPECT_EQ(menu_->hotItem(), 1);
  Move(menu_, QPoint(2, 2));  // the frame, outside every item
  EXPECT_EQ(menu_->renderCount(), first + 2);
  EXPECT_EQ(menu_->hotItem(), -1);
}

TEST_F(PopupMenu, ReleasingOnTheHotItemChoosesIt) {
  Open(3);
  Move(menu_, ItemCentre(2));
  Press(menu_, ItemCentre(2));
  Release(menu_, ItemCentre(2));
  // Take runs the event loop first, so a message that was posted rather than sent still arrives.
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{kNotify, 0, 103}}));
}

// A release over a different item than the one pressed sends nothing and leaves no item hot.
TEST_F(PopupMenu, ReleasingOutsideTheHotItemChoosesNothing) {
  Open(3);
  Move(menu_, ItemCentre(0));
  Press(menu_, ItemCentre(0));
  Release(menu_, ItemCentre(1));
  EXPECT_TRUE(owner_.Take().empty());
  EXPECT_EQ(menu_->hotItem(), -1);
}

TEST_F(PopupMenu, ClosingTellsTheOwnerAndDeletesThePopup) {
  Open(2);
  QTest::keyClick(menu_, Qt::Key_Escape);
  // The popup's deletion is deferred; flushing DeferredDelete events here is what lets the
  // QPointer go null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(menu_.isNull());
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{CWndPopup::kClosingMessage, 0, 0}}));
}

TEST(LanguageMenu, OpensAboveTheLanguageButtonWithTheTwelveLanguages) {
  test::MessageRecorder owner;
  // The language button of a main window placed at 100, 50 on the screen.
  const QRect button(100 + 15, 50 + 617, 42, 18);
  QPointer<CMenuExA> menu = CMenuExA::Open(&owner, button);
  ASSERT_FALSE(menu.isNull());
  // The left edge sits 4 left of the button (115 - 4 = 111). The bottom, 398 + 273 = 671, lies 14
  // above the button's lower edge, 667 + 18 = 685.
  EXPECT_EQ(menu->geometry(), QRect(111, 50 + 635 - 287, 116, 273));
  ASSERT_EQ(menu->items().size(), 12u);
  EXPECT_EQ(menu->items()[0].text, QStringLiteral("Chinese"));
  EXPECT_EQ(menu->items()[11].text, QStringLiteral("Trad.Chinese"));
  // Command ids are the 1-based positions, so the last of twelve is 12.
  EXPECT_EQ(menu->items()[11].commandId, 12);

  Move(menu, ItemCentre(9));
  Press(menu, ItemCentre(9));
  Release(menu, ItemCentre(9));
  // Item index 9 reports 10 as lParam, under the language message rather than a notify code.
  EXPECT_EQ(owner.Take(), (std::vector<Message>{{CMenuExA::kLanguageMessage, 0, 10}}));
  menu->close();
  // Closing sends the same language message with 0, outside the 1 to 12 range that the choices
  // use.
  EXPECT_EQ(owner.Take(), (std::vector<Message>{{CMenuExA::kLanguageMessage, 0, 0}}));
}

// The longest language names shrink rather than run into the popup's right frame: every name ends
// where its item's highlight ends.
TEST(LanguageMenu, NamesKeepClearOfTheRightFrame) {
  test::MessageRecorder owner;
  QPointer<CMenuExA> menu = CMenuExA::Open(&owner, QRect(115, 667, 42, 18));
  ASSERT_FALSE(menu.isNull());
  // Renders the popup into an image, so its pixels can be read directly.
  const QImage face = menu->grab().toImage();
  for (const CMenuEx::Item& item : menu->items()) {
    // The rows the letters can take, between the item's right end and the frame: the light face only.
    for (int y = item.rect.top() + 3; y < item.rect.bottom() - 2; ++y) {
      // Rows skip 3 at the top and 2 at the bottom of each item. Columns run from just past the
      // item's right edge up to, but not including, the frame's last column. Grey 0xE0 or lighter
      // counts as the face.
      for (int x = item.rect.right() + 1; x < face.width() - 1; ++x) {
        ASSERT_GE(qGray(face.pixel(x, y)), 0xE0) << item.text.toStdString() << " at " << x << ", " << y;
      }
    }
  }
  menu->close();
}

}  // namespace
}  // namespace orbeko
