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
