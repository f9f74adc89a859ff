// The tray menu: item size and the chosen command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include "controls/CXPMenu.h"
#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"

namespace orbeko {
namespace {

TEST(XPMenu, ItemsAre75By22UnlessATextNeedsMore) {
  CXPMenu shortMenu;
  // 0x6001 is the command id the item reports when chosen.
  QAction* exit = shortMenu.AppendItem(0x6001, QStringLiteral("Exit"), skin::xpmenu::kExitIcon, 0);
  shortMenu.adjustSize();
  EXPECT_EQ(shortMenu.actionGeometry(exit).size(), QSize(75, 22));

  CXPMenu longMenu;
  QAction* item = longMenu.AppendItem(1, QStringLiteral("Configuration"), skin::xpmenu::kConfigIcon, 0);
  longMenu.adjustSize();
  EXPECT_EQ(longMenu.actionGeometry(item).height(), 22);
  // A long text widens the item to at least its advance in SkinFont(14, 500) plus 33 px, while its
  // height stays 22.
  EXPECT_GE(longMenu.actionGeometry(item).width(),
            33 + QFontMetrics(SkinFont(14, 500)).horizontalAdvance(QStringLiteral("Configuration")));
}

TEST(XPMenu, ReportsTheChosenCommand) {
  CXPMenu menu;
  menu.AppendItem(0x6000, QStringLiteral("Config"), skin::xpmenu::kConfigIcon, skin::xpmenu::kConfigIcon);
  menu.AppendItem(0x6001, QStringLiteral("Exit"), skin::xpmenu::kExitIcon, skin::xpmenu::kExitIcon);

  // The menu is driven the same way as the info box: a zero-delay shot runs once Track's popup is
  // up. Two Downs land on the second item, Exit, and Return chooses it.
  QTimer::singleShot(0, [] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  });
  // Track returns only once the menu is closed, giving the chosen item's command id.
  EXPECT_EQ(menu.Track(QPoint(100, 100)), 0x6001);

  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); });
  // Escape closes the menu with no choice, and Track returns 0.
  EXPECT_EQ(menu.Track(QPoint(100, 100)), 0);
}

}  // namespace
}  // namespace orbeko
