// The mouse picture page: hot spots per model and the pictures the generator draws for them.
#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>
#include <cstdlib>

#include "buttons/CMouseDlg.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/SkinResources.h"

namespace orbeko {
namespace {

namespace mousepage = skin::mousepage;

TEST(MouseDlg, K45DpiHotSpotIsTheDpiButton) {
  CMouseDlg page("K45");
  EXPECT_EQ(page.buttons()[mousepage::kDpi]->geometry(), QRect(QPoint(98, 204), QPoint(124, 228)));
  EXPECT_EQ(page.size(), QSize(226, 456));
}

// One spot of each column of the table, including the column K48 and K49 share.
TEST(MouseDlg, OneSpotPerModel) {
  const struct {
    const char* model;
    int index;
    QRect spot;  // left, top, right, bottom (right and bottom outside)
  } cases[] = {
      {"K41", mousepage::kLeft, QRect(67, 146, 93 - 67, 173 - 146)},
      {"K42", mousepage::kRight, QRect(132, 139, 154 - 132, 162 - 139)},
      {"K45", mousepage::kBack, QRect(29, 252, 55 - 29, 277 - 252)},
      {"K46", mousepage::kForward, QRect(24, 207, 48 - 24, 228 - 207)},
      {"K48", mousepage::kWheelForward, QRect(95, 119, 124 - 95, 140 - 119)},
      {"K49", mousepage::kWheelForward, QRect(95, 119, 124 - 95, 140 - 119)},
      {"K410", mousepage::kMiddle, QRect(135, 141, 156 - 135, 161 - 141)},
      {"K410", mousepage::kWheelBackward, QRect(123, 164, 148 - 123, 187 - 164)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    EXPECT_EQ(CMouseDlg::HotSpots(c.model)[c.index], c.spot);
    CMouseDlg page(c.model);
    EXPECT_EQ(page.buttons()[c.index]->geometry(), c.spot);
    EXPECT_FALSE(page.buttons()[c.index]->isHidden());
  }
}

TEST(MouseDlg, UnknownModelHasNoHotSpots) {
  for (const char* model : {"k45", "NULL", "", "K4"}) {
    SCOPED_TRACE(model);
    CMouseDlg page(model);
    for (const QRect& r : CMouseDlg::HotSpots(model)) EXPECT_TRUE(r.isEmpty());
    for (const CGDIBitmapBtn* button : page.buttons()) {
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(button->isHidden());
    }
  }
}

TEST(MouseDlg, PlacesItselfAtTheParentsRightEdgeUntilMoved) {
  QWidget parent;
  parent.resize(959, 639);
  CMouseDlg page("K41", &parent);
  EXPECT_EQ(page.pos(), QPoint(959 - 226, (639 - 456) / 2));
}

// The drawn pictures: page-sized, and each hot spot looks different when hovered and when pressed, so
// every button visibly reacts wherever its spot is.
TEST(MousePictures, EveryHotSpotLightsUpInTheOverAndDownPictures) {
  for (const auto& entry : mousepage::kModels) {
    SCOPED_TRACE(entry.model);
    const QString folder = QString::fromLatin1(entry.model) + QLatin1Char('/');
    const QImage normal = LoadSkinImage(folder + QString::fromLatin1(mousepage::kPictures.normal));
    const QImage over = LoadSkinImage(folder + QString::fromLatin1(mousepage::kPictures.over));
    const QImage down = LoadSkinImage(folder + QString::fromLatin1(mousepage::kPictures.down));
    ASSERT_EQ(normal.size(), ToQSize(mousepage::kSize));
    ASSERT_EQ(over.size(), normal.size());
    ASSERT_EQ(down.size(), normal.size());
    for (int i = 0; i < mousepage::kButtonCount; ++i) {
      const QRect spot = ToQRect(entry.spots[i]);
      EXPECT_NE(normal.copy(spot), over.copy(spot)) << "button " << i;
      EXPECT_NE(normal.copy(spot), down.copy(spot)) << "button " << i;
      EXPECT_NE(over.copy(spot), down.copy(spot)) << "button " << i;
    }
    // Outside the spots the three pictures agree, so a cut button never shows a neighbour's light.
    QImage outside = normal;
    QImage overOutside = over;
    {
      QPainter a(&outside), b(&overOutside);
      for (const auto& r : entry.spots) {
        a.fillRect(ToQRect(r), Qt::black);
        b.fillRect(ToQRect(r), Qt::black);
      }
    }
    EXPECT_EQ(outside, overOutside);
  }
}

}  // namespace
}  // namespace orbeko
