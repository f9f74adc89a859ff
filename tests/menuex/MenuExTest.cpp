// The menu extension library, loaded the way the program loads it and driven like a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cstring>

#include "controls/MenuExLibrary.h"
#include "platform/PostMessage.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// A menu owner that records the messages posted to it.
class Owner : public QObject {
 public:
  // One posted message as the owner saw it, kept in order of arrival.
  struct Message {
    std::uint32_t message;
    quintptr wParam;
    qintptr lParam;
  };
  std::vector<Message> received;

 protected:
  // Posted messages are recorded and accepted here, so they go no further. Every other event goes
  // to QObject as usual.
  bool event(QEvent* e) override {
    if (const PostedMessage* m = AsPostedMessage(e)) {
      received.push_back({m->message(), m->wParam(), m->lParam()});
      return true;
    }
    return QObject::event(e);
  }
};

// The item is zeroed first, so text longer than MENUEX_TEXT_UNITS - 1 units is cut and always
// keeps a terminating zero.
MenuExItem Item(int parent, int id, const char16_t* text) {
  MenuExItem item{};
  item.parent = parent;
  item.id = id;
  for (int i = 0; text[i] && i < MENUEX_TEXT_UNITS - 1; ++i) item.text[i] = static_cast<uint16_t>(text[i]);
  return item;
}

// The pointer is valid only as long as the string, so callers pass strings that outlive the call.
const uint16_t* U16(const std::u16string& s) {
  return reinterpret_cast<const uint16_t*>(s.c_str());
}

constexpr int kHeight = 24;

class MenuExTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lib_.Load(ORBEKO_MENUEX)) << lib_.error(); }
  // Destroys any menu a test left open and lets pending events run before the next test.
  void TearDown() override {
    lib_.destroy();
    QCoreApplication::processEvents();
  }

  // When images is given, it fills the first three picture slots, and its first entry also fills
  // the fourth. Every other slot gets the empty string. The result is create's own: 1 for a shown
  // menu, 0 when it refuses.
  int Open(const std::vector<MenuExItem>& items, const std::u16string images[3] = nullptr) {
    // Static, so the empty string outlives every pointer U16 hands to create.
    static const std::u16string none;
    const std::u16string& n = images ? images[0] : none;
    const std::u16string& h = images ? images[1] : none;
    const std::u16string& p = images ? images[2] : none;
    const MenuExPoint at{100, 80};
    return lib_.create(&owner_, kHeight, &at, 0xA0A0A0, 0xFFFFFF, 0xB98C15, U16(n), U16(h), U16(p), U16(n), U16(none),
                       U16(none), U16(none), U16(none), items.data(), static_cast<int32_t>(items.size()));
  }

  // Menus are found as visible top-level widgets named MenuEx, which counts sub-menus too.
  static std::vector<QWidget*> OpenMenus() {
    std::vector<QWidget*> menus;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("MenuEx") && w->isVisible()) menus.push_back(w);
    }
    return menus;
  }
  // Rows start below a 1-pixel border: row 3 centres at 1 + 3 * 24 + 12 = 85. Seven rows give a
  // height of 7 * 24 + 2 = 170.
  static QPoint RowCentre(const QWidget* menu, int row) {
    return QPoint(menu->width() / 2, 1 + row * kHeight + kHeight / 2);
  }

  std::vector<MenuExItem> SevenModels() {
    const char16_t* names[] = {u"K41", u"K42", u"K45", u"K46", u"K48", u"K49", u"K410"};
    std::vector<MenuExItem> items;
    // Ids run from 0x10000 to 0x10006; only their low 16 bits, 0 to 6, reach the owner.
    for (int i = 0; i < 7; ++i) items.push_back(Item(MENUEX_TOP_LEVEL, 0x10000 + i, names[i]));
    return items;
  }

  MenuExLibrary lib_;
  Owner owner_;
};

TEST_F(MenuExTest, ClickOnAnItemPostsItsIdToTheOwner) {
  ASSERT_EQ(Open(SevenModels()), 1);
  auto menus = OpenMenus();
  ASSERT_EQ(menus.size(), 1u);
  QWidget* menu = menus[0];
  EXPECT_EQ(menu->pos(), QPoint(100, 80));
  EXPECT_EQ(menu->height(), 7 * kHeight + 2);

  QTest::mouseClick(menu, Qt::LeftButton, {}, RowCentre(menu, 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !owner_.received.empty(); }, 2000));
  ASSERT_EQ(owner_.received.size(), 1u);
  EXPECT_EQ(owner_.received[0].message, 0x501u);
  EXPECT_EQ(owner_.received[0].wParam, 0u);
  EXPECT_EQ(owner_.received[0].lParam & 0xFFFF, 3);  // id 0x10003: its low 16 bits
  EXPECT_TRUE(OpenMenus().empty()) << "the menu closes once an item is chosen";
}

TEST_F(MenuExTest, KeyboardChoosesTheHighlightedItem) {
  ASSERT_EQ(Open(SevenModels()), 1);
  QWidget* menu = OpenMenus().at(0);
  // Two Down presses and Return choose the second item, id 0x10001, so the whole lParam is 1.
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !owner_.received.empty(); }, 2000));
  EXPECT_EQ(owner_.received[0].lParam, 1);
}

TEST_F(MenuExTest, DestroyClosesTheMenuAndIsHarmlessWithoutOne) {
  // Destroy with nothing open must neither fail nor post. The second destroy after closing checks
  // the same.
  lib_.destroy();  // nothing open
  ASSERT_EQ(Open(SevenModels()), 1);
  ASSERT_EQ(OpenMenus().size(), 1u);
  lib_.destroy();
  QCoreApplication::processEvents();
  EXPECT_TRUE(OpenMenus().empty());
  lib_.destroy();
  QCoreApplication::processEvents();
  EXPECT_TRUE(owner_.received.empty());
}

TEST_F(MenuExTest, ClickOutsideClosesWithoutAChoice) {
  ASSERT_EQ(Open(SevenModels()), 1);
  QWidget* menu = OpenMenus().at(0);
  // A point above and left of the menu counts as outside, and the wait gives the menu time to
  // close.
  QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(-20, -20));
  QTest::qWait(50);
  EXPECT_TRUE(OpenMenus().empty());
  EXPECT_TRUE(owner_.received.empty());
}

TEST_F(MenuExTest, OpeningASecondMenuReplacesTheFirst) {
  ASSERT_EQ(Open(SevenModels()), 1);
  // The second create closes the first menu, so only one stays open.
  ASSERT_EQ(Open(SevenModels()), 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(OpenMenus().size(), 1u);
}

TEST_F(MenuExTest, UnusableArgumentsShowNothing) {
  const auto items = SevenModels();
  const MenuExPoint at{0, 0};
  const std::u16string none;
  EXPECT_EQ(lib_.create(nullptr, 24, &at, 0, 0, 0, U16(none), U16(none), U16(none), U16(none), U16(none), U16(none),
                        U16(none), U16(none), items.data(), 7),
            0);
  EXPECT_EQ(Open({}), 0);
  // The only item names parent 5, so there is no top level to show.
  EXPECT_EQ(Open({Item(5, 1, u"orphan")}), 0);  // no top-level item
  EXPECT_TRUE(OpenMenus().empty());
}

TEST_F(MenuExTest, RowsAreDrawnFromTheStatePictures) {
  // Three one-colour pictures, one per state slot, so a row's pixel tells which picture it was
  // drawn from.
  test::TempDir dir;
  const QColor colours[3] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};
  std::u16string paths[3];
  for (int i = 0; i < 3; ++i) {
    QImage image(120, kHeight, QImage::Format_RGB32);
    image.fill(colours[i]);
    const QString file = QString::fromStdString(dir / ("state" + std::to_string(i) + ".BMP"));
    ASSERT_TRUE(image.save(file, "BMP"));
    paths[i] = file.toStdU16String();
  }
  ASSERT_EQ(Open(SevenModels(), paths), 1);
  QWidget* menu = OpenMenus().at(0);
  // Hovering row 2 draws it from the second picture, while untouched row 0 keeps the first.
  QTest::mouseMove(menu, RowCentre(menu, 2));
  QTest::qWait(20);
  const QImage shot = menu->grab().toImage();
  const int x = 4;  // left of the text
  EXPECT_EQ(QColor(shot.pixel(x, RowCentre(menu, 0).y())), colours[0]);
  EXPECT_EQ(QColor(shot.pixel(x, RowCentre(menu, 2).y())), colours[1]);
}

TEST_F(MenuExTest, ItemsWithChildrenOpenASubMenu) {
  std::vector<MenuExItem> items = {Item(MENUEX_TOP_LEVEL, 1, u"FPS"), Item(MENUEX_TOP_LEVEL, 2, u"RTS"),
                                   Item(2, 21, u"Build order"), Item(2, 22, u"Micro")};
  ASSERT_EQ(Open(items), 1);
  QWidget* menu = OpenMenus().at(0);
  // Only the two top-level items are rows; their children wait in the sub-menu.
  EXPECT_EQ(menu->height(), 2 * kHeight + 2);
  // Clicking RTS opens its children instead of posting a choice.
  QTest::mouseClick(menu, Qt::LeftButton, {}, RowCentre(menu, 1));
  QTest::qWait(20);
  const auto menus = OpenMenus();
  ASSERT_EQ(menus.size(), 2u);
  QWidget* sub = menus[0] == menu ? menus[1] : menus[0];
  EXPECT_TRUE(owner_.received.empty());
  QTest::mouseClick(sub, Qt::LeftButton, {}, RowCentre(sub, 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !owner_.received.empty(); }, 2000));
  // The second sub-menu row is Micro, id 22, and choosing it closes both menus.
  EXPECT_EQ(owner_.received[0].lParam, 22);
  EXPECT_TRUE(OpenMenus().empty());
}

}  // namespace
}  // namespace orbeko
