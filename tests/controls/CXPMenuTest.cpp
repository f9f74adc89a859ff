// The tray menu: item size and the chosen command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "controls/CXPMenu.h"
#include "controls/SkinLayout.h"

namespace orbeko {
namespace {

TEST(XPMenu, ItemsAre75By22AndReportTheirCommand) {
  CXPMenu menu;
  QAction* config =
      menu.AppendItem(0x6000, QStringLiteral("Config"), skin::xpmenu::kConfigIcon, skin::xpmenu::kConfigIcon);
  menu.AppendItem(0x6001, QStringLiteral("Exit"), skin::xpmenu::kExitIcon, skin::xpmenu::kExitIcon);
  menu.ensurePolished();
  menu.adjustSize();
  EXPECT_EQ(menu.actionGeometry(config).size(), QSize(75, 22));
  EXPECT_EQ(menu.sizeHint(), QSize(75, 44));

  QTimer::singleShot(0, [] {
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  });
  EXPECT_EQ(menu.Track(QPoint(100, 100)), 0x6001);

  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); });
  EXPECT_EQ(menu.Track(QPoint(100, 100)), 0);
}

}  // namespace
}  // namespace orbeko
