// Small pictures: the tray menu icons, the macro list icons and the application icon.
#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace skin = orbeko::skin;

// "Config": a gear in the accent colours.
QImage GearIcon() {
  QImage image = NewImage(ToQSize(skin::xpmenu::kIcon));
  QPainter p(&image);
  Prepare(p);
  const QPointF c(8, 8);
  QPainterPath gear;
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
    const double r = i % 2 == 0 ? 7.3 : 5.6;
    const QPointF p0 = c + QPointF(r * std::cos(a0), r * std::sin(a0));
    const QPointF p1 = c + QPointF(r * std::cos(a1), r * std::sin(a1));
    if (i == 0)
      gear.moveTo(p0);
    else
      gear.lineTo(p0);
    gear.lineTo(p1);
  }
  gear.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(c, 2.4, 2.4);
  QLinearGradient g(0, 0, 0, 16);
  g.setColorAt(0, QColor(0x5f, 0xd6, 0xec));
  g.setColorAt(1, color::kAccentDeep);
  p.setPen(QPen(QColor(0x0c, 0x5f, 0x80), 0.8));
  p.setBrush(g);
  p.drawPath(gear.subtracted(hole));
  return image;
}

// "Exit": a power symbol.
QImage PowerIcon() {
  QImage image = NewImage(ToQSize(skin::xpmenu::kIcon));
  QPainter p(&image);
  Prepare(p);
  QPen pen(QColor(0xd2, 0x4b, 0x4b), 2.0, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  p.drawArc(QRectF(2.5, 3, 11, 11), 120 * 16, 300 * 16);
  p.drawLine(QPointF(8, 1.8), QPointF(8, 8));
  return image;
}

SKINGEN_PAINTER(TrayMenuIcons) {
  out.SaveIcon(skin::xpmenu::kConfigIcon, GearIcon());
  out.SaveIcon(skin::xpmenu::kExitIcon, PowerIcon());
}

}  // namespace
}  // namespace skingen

namespace skingen {
namespace {

// Icons of the macro event lists: key released (up), key pressed (down), pause, cursor movement; the
// selected form is in the accent colour, the other in the list's own grey-blue.
QImage ListIcon(int type, bool selected) {
  QImage image = NewImage(ToQSize(skin::listicons::kSize));
  QPainter p(&image);
  Prepare(p);
  const QColor c = selected ? color::kAccent : QColor(0x7a, 0x88, 0x92);
  p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (type) {
    case 2:    // key up: an arrow rising out of a key top
    case 3: {  // key down: an arrow pressing into it
      p.drawRoundedRect(QRectF(2.5, 10.5, 11, 4), 1.2, 1.2);
      const bool up = type == 2;
      const qreal tip = up ? 1.8 : 8.2, tail = up ? 8.2 : 1.8;
      p.drawLine(QPointF(8, tail), QPointF(8, tip));
      const qreal wing = up ? 3.2 : -3.2;
      p.drawLine(QPointF(8, tip), QPointF(5, tip + wing));
      p.drawLine(QPointF(8, tip), QPointF(11, tip + wing));
      break;
    }
    case 4: {  // pause: a clock
      p.drawEllipse(QPointF(8, 8), 6.2, 6.2);
      p.drawLine(QPointF(8, 8), QPointF(8, 4.3));
      p.drawLine(QPointF(8, 8), QPointF(10.8, 9.6));
      break;
    }
    default: {  // cursor movement: a pointer with a motion trail
      QPolygonF arrow;
      arrow << QPointF(4, 2) << QPointF(4, 13) << QPointF(7, 10) << QPointF(9.2, 14.2) << QPointF(10.8, 13.4)
            << QPointF(8.7, 9.3) << QPointF(12.6, 9.3);
      p.setPen(QPen(c, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(selected ? QColor(0x15, 0x8c, 0xb9, 160) : QColor(0x35, 0x3e, 0x46));
      p.drawPolygon(arrow);
      break;
    }
  }
  return image;
}

SKINGEN_PAINTER(ListIcons) {
  for (const auto& icon : skin::listicons::kIcons) {
    out.SaveSkin(QString::fromLatin1(icon.normal), ListIcon(icon.type, false));
    out.SaveSkin(QString::fromLatin1(icon.selected), ListIcon(icon.type, true));
  }
}

// The application icon: a mouse seen from above on a graphite tile, its wheel lit in the accent.
QImage AppIcon() {
  QImage image = NewImage(QSize(256, 256));
  QPainter p(&image);
  Prepare(p);
  const QRectF tile(8, 8, 240, 240);
  QLinearGradient bg(tile.topLeft(), tile.bottomLeft());
  bg.setColorAt(0, QColor(0x26, 0x2c, 0x34));
  bg.setColorAt(1, QColor(0x0f, 0x10, 0x13));
  p.setPen(QPen(QColor(0x3a, 0x42, 0x4c), 3));
  p.setBrush(bg);
  p.drawRoundedRect(tile.adjusted(1.5, 1.5, -1.5, -1.5), 52, 52);

  QPainterPath body;
  body.addRoundedRect(QRectF(78, 40, 100, 172), 50, 50);
  QLinearGradient shell(QPointF(78, 40), QPointF(178, 212));
  shell.setColorAt(0, QColor(0x3e, 0x47, 0x52));
  shell.setColorAt(1, QColor(0x1a, 0x1e, 0x24));
  p.setPen(QPen(color::kAccent, 6));
  p.setBrush(shell);
  p.drawPath(body);
  // The split between the two buttons and the lit wheel.
  p.setPen(QPen(color::kAccent, 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(128, 43), QPointF(128, 84));
  p.drawLine(QPointF(82, 112), QPointF(174, 112));
  QRadialGradient glow(QPointF(128, 80), 40);
  glow.setColorAt(0, QColor(0x40, 0xc4, 0xdd, 120));
  glow.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(128, 80), 40, 40);
  QLinearGradient wheel(QPointF(0, 60), QPointF(0, 100));
  wheel.setColorAt(0, QColor(0x8c, 0xe6, 0xf5));
  wheel.setColorAt(1, color::kAccentDeep);
  p.setBrush(wheel);
  p.setPen(QPen(QColor(0x0c, 0x5f, 0x80), 2));
  p.drawRoundedRect(QRectF(119, 60, 18, 38), 9, 9);
  return image;
}

SKINGEN_PAINTER(ApplicationIcon) {
  const QImage icon = AppIcon();
  out.SaveIcon(skin::mainwnd::kAppIcon, icon);
  out.SaveThemeIcons(QStringLiteral("orbeko-driver"), icon);
}

}  // namespace
}  // namespace skingen
