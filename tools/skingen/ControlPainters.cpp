// Pictures of the shared controls: the slider thumb and the language menu's popup skin.
#include <QLinearGradient>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace skin = orbeko::skin;

// A pill-shaped accent knob; the corners stay fully transparent (the thumb's shape leaves them out).
QImage SliderThumb() {
  QImage image = NewImage(ToQSize(skin::slider::kThumbSize));
  QPainter p(&image);
  Prepare(p);
  const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor(0x8c, 0xe6, 0xf5));
  g.setColorAt(0.5, color::kAccent);
  g.setColorAt(1, color::kAccentDeep);
  p.setPen(QPen(QColor(0x0c, 0x5f, 0x80), 1));
  p.setBrush(g);
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  // A grip of two short lines in the middle.
  p.setPen(QPen(QColor(0x0c, 0x5f, 0x80, 200), 1));
  const qreal cx = r.center().x();
  p.drawLine(QPointF(cx - 1.5, 3), QPointF(cx - 1.5, image.height() - 3));
  p.drawLine(QPointF(cx + 1.5, 3), QPointF(cx + 1.5, image.height() - 3));
  return image;
}

SKINGEN_PAINTER(SliderPictures) {
  out.SaveSkin(QString::fromLatin1(skin::slider::kThumb), SliderThumb());
}

// The light popup of the language menu: white with an accent hairline and soft rounded corners.
QImage PopupSkin() {
  QImage image = NewImage(ToQSize(skin::language::kPopupSize));
  QPainter p(&image);
  Prepare(p);
  const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, Qt::white);
  g.setColorAt(1, QColor(0xf1, 0xf4, 0xf7));
  p.setPen(QPen(color::kHot, 1));
  p.setBrush(g);
  p.drawRoundedRect(r, 4, 4);
  // The accent line along the top, as on the message box.
  p.setPen(Qt::NoPen);
  QLinearGradient accent(r.topLeft(), r.topRight());
  accent.setColorAt(0, color::kAccent);
  accent.setColorAt(1, color::kAccentDeep);
  p.setBrush(accent);
  QPainterPath top;
  top.addRoundedRect(r, 4, 4);
  QPainterPath band;
  band.addRect(QRectF(0, 0, image.width(), 3));
  p.drawPath(top.intersected(band));
  return image;
}

SKINGEN_PAINTER(LanguagePopupSkin) {
  out.SavePng(skin::language::kPopupSkin, PopupSkin());
}

}  // namespace
}  // namespace skingen

namespace skingen {
namespace {

namespace grid = orbeko::skin::scrollbar;

// Background, edge and glyph colours of an arrow or thumb in a row of the grid.
struct RowLook {
  QColor face;
  QColor edge;
  QColor glyph;
};

RowLook ArrowLook(int row) {
  switch (row) {
    case grid::kHoverRow:
      return {QColor(0x23, 0x29, 0x31), color::kAccent, color::kAccent};
    case grid::kPressedRow:
      return {color::kAccentDeep, QColor(0x5f, 0xd6, 0xec), Qt::white};
    default:
      return {QColor(0x12, 0x14, 0x18), color::kHairline, color::kMuted};
  }
}

RowLook ThumbLook(int row) {
  switch (row) {
    case grid::kHoverRow:
      return {QColor(0x4a, 0x55, 0x62), color::kAccent, Qt::transparent};
    case grid::kPressedRow:
      return {color::kAccent, QColor(0x8c, 0xe6, 0xf5), Qt::transparent};
    default:
      return {QColor(0x36, 0x3e, 0x48), QColor(0x44, 0x4d, 0x58), Qt::transparent};
  }
}

// A chevron pointing up (0), down (1), left (2) or right (3), centred in `r`.
void DrawChevron(QPainter& p, const QRectF& r, int direction, QColor c) {
  const QPointF m = r.center();
  const qreal s = 3.2;
  QPolygonF tri;
  switch (direction) {
    case 0:
      tri << m + QPointF(-s, s * 0.55) << m + QPointF(0, -s * 0.65) << m + QPointF(s, s * 0.55);
      break;
    case 1:
      tri << m + QPointF(-s, -s * 0.55) << m + QPointF(0, s * 0.65) << m + QPointF(s, -s * 0.55);
      break;
    case 2:
      tri << m + QPointF(s * 0.55, -s) << m + QPointF(-s * 0.65, 0) << m + QPointF(s * 0.55, s);
      break;
    default:
      tri << m + QPointF(-s * 0.55, -s) << m + QPointF(s * 0.65, 0) << m + QPointF(-s * 0.55, s);
      break;
  }
  p.save();
  p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(tri);
  p.restore();
}

void DrawTrackCell(QPainter& p, const QRect& cell, bool vertical) {
  p.fillRect(cell, QColor(0x0b, 0x0c, 0x0f));
  // A hairline on the side facing the list, and a faint groove down the middle; both run along the
  // axis, so the cell tiles seamlessly.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairline);
  if (vertical) {
    p.drawLine(cell.topLeft(), cell.bottomLeft());
    p.setPen(QColor(0x16, 0x19, 0x1e));
    p.drawLine(QPoint(cell.center().x() + 1, cell.top()), QPoint(cell.center().x() + 1, cell.bottom()));
  } else {
    p.drawLine(cell.topLeft(), cell.topRight());
    p.setPen(QColor(0x16, 0x19, 0x1e));
    p.drawLine(QPoint(cell.left(), cell.center().y() + 1), QPoint(cell.right(), cell.center().y() + 1));
  }
  p.restore();
}

void DrawArrowCell(QPainter& p, const QRect& cell, int row, int direction) {
  const bool vertical = direction < 2;
  DrawTrackCell(p, cell, vertical);
  const RowLook look = ArrowLook(row);
  const QRectF box = QRectF(cell).adjusted(2.5, 2.5, -2.5, -2.5);
  p.save();
  p.setPen(QPen(look.edge, 1));
  p.setBrush(look.face);
  p.drawRoundedRect(box, 2.5, 2.5);
  p.restore();
  DrawChevron(p, box, direction, look.glyph);
}

// Thumb cells keep their first and last 3 pixels; everything between repeats, so the rounding stays
// within the ends and the middle is uniform along the axis.
void DrawThumbCell(QPainter& p, const QRect& cell, int row, bool vertical) {
  DrawTrackCell(p, cell, vertical);
  const RowLook look = ThumbLook(row);
  const qreal inset = 4.5;
  const QRectF body = vertical ? QRectF(cell).adjusted(inset, 0.5, -inset + 1, -0.5)
                               : QRectF(cell).adjusted(0.5, inset, -0.5, -inset + 1);
  p.save();
  p.setPen(QPen(look.edge, 1));
  p.setBrush(look.face);
  p.drawRoundedRect(body, 2.5, 2.5);
  p.restore();
}

QImage ScrollGrid() {
  QImage image = NewImage(ToQSize(grid::kSize), QColor(0x0b, 0x0c, 0x0f));
  QPainter p(&image);
  Prepare(p);
  const int c = grid::kCell;
  for (int row = 0; row < 3; ++row) {
    auto cell = [&](int column) { return QRect(column * c, row * c, c, c); };
    DrawArrowCell(p, cell(grid::kUpArrow), row, 0);
    DrawArrowCell(p, cell(grid::kDownArrow), row, 1);
    DrawThumbCell(p, cell(grid::kVThumb), row, true);
    DrawTrackCell(p, cell(grid::kVTrack), true);
    DrawArrowCell(p, cell(grid::kLeftArrow), row, 2);
    DrawArrowCell(p, cell(grid::kRightArrow), row, 3);
    DrawThumbCell(p, cell(grid::kHThumb), row, false);
    DrawTrackCell(p, cell(grid::kHTrack), false);
    // The corner: row 0 beside a right-hand vertical bar, row 1 beside a left-hand one.
    const QRect corner = cell(grid::kCorner);
    p.fillRect(corner, QColor(0x0b, 0x0c, 0x0f));
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(color::kHairline);
    if (row == 0) {
      p.drawLine(corner.topLeft(), corner.bottomLeft());
      p.drawLine(corner.topLeft(), corner.topRight());
    } else if (row == 1) {
      p.drawLine(corner.topRight(), corner.bottomRight());
      p.drawLine(corner.topLeft(), corner.topRight());
    }
    p.restore();
  }
  return image;
}

SKINGEN_PAINTER(ScrollBarGrid) {
  out.SaveBitmap(grid::kResource, ScrollGrid());
}

namespace menupics = orbeko::skin::menupics;

// One row of the menu library's menus in a state; `sub` adds the arrow of an item with a sub-menu.
QImage MenuRow(int width, State state, bool sub) {
  QImage image = NewImage(QSize(width, menupics::kRowHeight));
  QPainter p(&image);
  Prepare(p);
  const QRect r = image.rect();
  switch (state) {
    case State::kNormal:
      FillVertical(p, r, color::kPanel, QColor(0x18, 0x1b, 0x21));
      break;
    case State::kOver:
      FillVertical(p, r, QColor(0x1a, 0x9c, 0xcc), color::kAccentDeep);
      break;
    case State::kDown:
      FillVertical(p, r, QColor(0x0c, 0x6a, 0x92), QColor(0x0e, 0x78, 0xa4));
      break;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(state == State::kNormal ? QColor(0x25, 0x2a, 0x32) : QColor(255, 255, 255, 40));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  if (state == State::kNormal) {
    // A thin accent mark at the left edge, brighter when hovered.
    p.fillRect(QRect(0, 0, 2, r.height()), QColor(0x2a, 0x30, 0x38));
  } else {
    p.fillRect(QRect(0, 0, 2, r.height()), state == State::kOver ? color::kAccent : QColor(0x5f, 0xd6, 0xec));
  }
  p.restore();
  if (sub)
    DrawChevron(p, QRectF(r.right() - 16, 0, 12, r.height()), 3,
                state == State::kNormal ? color::kMuted : QColor(Qt::white));
  return image;
}

SKINGEN_PAINTER(MenuLibraryRows) {
  const struct {
    const orbeko::skin::Triple& files;
    int width;
    bool sub;
  } sets[] = {{menupics::kModel, menupics::kModelWidth, false},
              {menupics::kGroup, menupics::kGroupWidth, false},
              {menupics::kSub, menupics::kGroupWidth, true}};
  for (const auto& set : sets) {
    out.SaveSkin(QString::fromLatin1(set.files.normal), MenuRow(set.width, State::kNormal, set.sub));
    out.SaveSkin(QString::fromLatin1(set.files.over), MenuRow(set.width, State::kOver, set.sub));
    out.SaveSkin(QString::fromLatin1(set.files.down), MenuRow(set.width, State::kDown, set.sub));
  }
}

}  // namespace
}  // namespace skingen
