// The language pictures: flags 142..153 (37 x 22 bitmaps) for the main window and icons 130..141
// (20 x 14 PNG pictures) for the language menu, by language index 1..12.
#include <QPainterPath>
#include <cmath>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace language = orbeko::skin::language;

// Builds a five-pointed star as ten vertices 36° apart, alternating the outer radius with an inner
// one of 0.382 times it; the first vertex lies at `rotationDeg`, so the default -90 points the
// star straight up. With outer 3, the inner corners sit about 1.15 from the centre.
QPainterPath Star(QPointF centre, qreal outer, qreal rotationDeg = -90) {
  QPainterPath path;
  const qreal inner = outer * 0.382;
  for (int i = 0; i < 10; ++i) {
    const qreal r = i % 2 == 0 ? outer : inner;
    const qreal a = (rotationDeg + i * 36) * M_PI / 180;
    const QPointF p = centre + QPointF(r * std::cos(a), r * std::sin(a));
    if (i == 0)
      path.moveTo(p);
    else
      path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

// When `weights` is given it needs one entry per colour, because each colour reads `w[i++]`.
void Stripes(QPainter& p, const QRectF& r, std::initializer_list<QColor> colors, bool vertical,
             std::initializer_list<qreal> weights = {}) {
  std::vector<qreal> w(weights);
  // With no weights every band gets an equal share.
  if (w.empty()) w.assign(colors.size(), 1);
  qreal total = 0;
  for (qreal x : w) total += x;
  qreal at = 0;
  std::size_t i = 0;
  for (const QColor& c : colors) {
    const qreal share = w[i++] / total;
    // Each band is widened by half a pixel so rounding leaves no seam between neighbours, then cut
    // back to `r` so the last band cannot spill past it. With weights {1, 2, 1} and height 22, the
    // shares are 0.25, 0.5 and 0.25, and the bands start at 0, 5.5 and 16.5.
    const QRectF band = vertical ? QRectF(r.left() + at * r.width(), r.top(), share * r.width() + 0.5, r.height())
                                 : QRectF(r.left(), r.top() + at * r.height(), r.width(), share * r.height() + 0.5);
    p.fillRect(band.intersected(r), c);
    at += share;
  }
}

void UnionFlag(QPainter& p, const QRectF& r) {
  const QColor blue(0x01, 0x21, 0x69), red(0xc8, 0x10, 0x2e);
  p.fillRect(r, blue);
  p.save();
  p.setClipRect(r);
  // On a 22-pixel-high flag u is about 0.73, so the white diagonals are about 4.4 pixels wide.
  const qreal u = r.height() / 30.0;  // the flag is 60 x 30 units
  // The clip set above keeps the flat-capped diagonals, which run corner to corner, inside the
  // flag.
  auto diag = [&](qreal width, QColor c) {
    p.setPen(QPen(c, width * u, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.topRight());
  };
  // The narrow red diagonal goes over the wide white one, and the crosses below are painted after
  // both so they cover the diagonals' crossing.
  diag(6, Qt::white);
  diag(2.4, red);
  p.setPen(Qt::NoPen);
  p.fillRect(QRectF(r.center().x() - 5 * u, r.top(), 10 * u, r.height()), Qt::white);
  p.fillRect(QRectF(r.left(), r.center().y() - 5 * u, r.width(), 10 * u), Qt::white);
  p.fillRect(QRectF(r.center().x() - 3 * u, r.top(), 6 * u, r.height()), red);
  p.fillRect(QRectF(r.left(), r.center().y() - 3 * u, r.width(), 6 * u), red);
  p.restore();
}

void KoreanFlag(QPainter& p, const QRectF& r) {
  p.fillRect(r, Qt::white);
  const QPointF c = r.center();
  // The disc's radius is a quarter of the height, so its diameter is half the flag's height.
  const qreal rad = r.height() * 0.25;
  const QColor red(0xcd, 0x2e, 0x3a), blue(0x00, 0x47, 0xa0);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(blue);
  p.drawEllipse(c, rad, rad);
  // The red part is the upper semicircle followed by two half-size arcs, one in each half of the
  // disc, which together make the curved dividing line.
  QPainterPath top;
  top.moveTo(c + QPointF(-rad, 0));
  top.arcTo(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 180, -180);
  top.arcTo(QRectF(c.x(), c.y() - rad / 2, rad, rad), 0, -180);
  top.arcTo(QRectF(c.x() - rad, c.y() - rad / 2, rad, rad), 0, 180);
  p.setBrush(red);
  p.drawPath(top);
  // The four trigrams, as short black bars in the corners.
  p.setPen(QPen(Qt::black, std::max<qreal>(1.0, r.height() / 14.0), Qt::SolidLine, Qt::FlatCap));
  const qreal dx = r.width() * 0.3, dy = r.height() * 0.3, len = r.height() * 0.13;
  for (int sx : {-1, 1}) {
    for (int sy : {-1, 1}) {
      const QPointF m = c + QPointF(sx * dx, sy * dy);
      // This vector has length `len` and runs at right angles to the corner's diagonal, so each
      // bar is 2 * len long.
      const QPointF along = QPointF(-sy, sx) * (len / std::sqrt(2.0));  // across the diagonal
      p.drawLine(m - along, m + along);
    }
  }
  p.restore();
}

// The language file is Brazilian Portuguese: the flag of Brazil, a yellow rhombus on green with the
// blue globe and its white band.
void BrazilFlag(QPainter& p, const QRectF& r) {
  p.save();
  p.fillRect(r, QColor(0x00, 0x9c, 0x3b));
  // The rhombus is inset 9% of the width at the sides and 13% of the height at top and bottom.
  const qreal mx = r.width() * 0.09, my = r.height() * 0.13;
  QPolygonF rhombus;
  rhombus << QPointF(r.center().x(), r.top() + my) << QPointF(r.right() - mx, r.center().y())
          << QPointF(r.center().x(), r.bottom() - my) << QPointF(r.left() + mx, r.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xff, 0xdf, 0x00));
  p.drawPolygon(rhombus);
  const qreal rad = r.height() * 0.23;
  p.setBrush(QColor(0x00, 0x27, 0x76));
  p.drawEllipse(r.center(), rad, rad);
  QPainterPath globe;
  globe.addEllipse(r.center(), rad, rad);
  p.setClipPath(globe);
  p.setPen(QPen(Qt::white, std::max<qreal>(1.0, r.height() / 16.0)));
  p.setBrush(Qt::NoBrush);
  // The white band is the arc of a larger ellipse, spanning 40° to 140° in Qt's 1/16-degree units,
  // clipped to the globe. The save/restore pair removes that clip again.
  p.drawArc(QRectF(r.center().x() - rad * 2.2, r.center().y() - rad * 0.6, rad * 4.4, rad * 3.2), 40 * 16, 100 * 16);
  p.restore();
}

void ChinaFlag(QPainter& p, const QRectF& r) {
  p.fillRect(r, QColor(0xde, 0x29, 0x10));
  // On a 14-pixel-high icon u is 0.7, so the large star's radius is 2.1 pixels.
  const qreal u = r.height() / 20.0;  // 30 x 20 grid
  const QColor gold(0xff, 0xde, 0x00);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(gold);
  p.drawPath(Star(r.topLeft() + QPointF(5 * u, 5 * u), 3 * u));
  const QPointF small[] = {{10, 2}, {12, 4}, {12, 7}, {10, 9}};
  for (const QPointF& s : small) {
    const QPointF centre = r.topLeft() + s * u;
    // The angle runs from the small star's centre toward the large star's centre at (5, 5), so
    // each small star's first point aims at it.
    const qreal angle = std::atan2(5 - s.y(), 5 - s.x()) * 180 / M_PI;
    // The small stars get 0.35 pixel more than one unit of radius.
    p.drawPath(Star(centre, 1.0 * u + 0.35, angle));
  }
  p.restore();
}

// Traditional Chinese is a script, not a country: a badge with the character for "traditional".
void TraditionalBadge(QPainter& p, const QRectF& r) {
  FillVertical(p, r, QColor(0x1d, 0x4e, 0x89), QColor(0x12, 0x35, 0x63));
  // The size is 78% of the height, truncated, so a 22-pixel-high flag gets 17.
  QFont font = Font(Lang::kChinese, static_cast<int>(r.height() * 0.78), QFont::Bold);
  p.save();
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(r.adjusted(0, -1, 0, 0), Qt::AlignCenter, QStringLiteral("繁"));
  p.restore();
}

void DrawFlag(QPainter& p, const QRectF& r, int index) {
  switch (index) {
    case 1:
      ChinaFlag(p, r);
      break;
    case 2:
      UnionFlag(p, r);
      break;
    case 3:
      Stripes(p, r, {QColor(0x00, 0x23, 0x95), Qt::white, QColor(0xed, 0x29, 0x39)}, true);
      break;
    case 4:
      KoreanFlag(p, r);
      break;
    case 5:
      Stripes(p, r, {Qt::black, QColor(0xdd, 0x00, 0x00), QColor(0xff, 0xce, 0x00)}, false);
      break;
    case 6:
      Stripes(p, r, {QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xce, 0x2b, 0x37)}, true);
      break;
    case 7:
      Stripes(p, r, {QColor(0xaa, 0x15, 0x1b), QColor(0xf1, 0xbf, 0x00), QColor(0xaa, 0x15, 0x1b)}, false, {1, 2, 1});
      break;
    case 8:
      Stripes(p, r, {QColor(0xae, 0x1c, 0x28), Qt::white, QColor(0x21, 0x46, 0x8b)}, false);
      break;
    case 9:
      BrazilFlag(p, r);
      break;
    case 10:
      Stripes(p, r, {Qt::white, QColor(0x00, 0x39, 0xa6), QColor(0xd5, 0x2b, 0x1e)}, false);
      break;
    case 11:
      Stripes(p, r, {QColor(0x00, 0x57, 0xb7), QColor(0xff, 0xd7, 0x00)}, false);
      break;
    // Index 12, and any index outside 1..11, falls through to the badge.
    default:
      TraditionalBadge(p, r);
      break;
  }
}

// A flag with a hairline frame and a faint top light, so light flags keep an edge on dark faces.
QImage Flag(QSize size, int index, qreal radius) {
  QImage image = NewImage(size);
  QPainter p(&image);
  Prepare(p);
  QPainterPath clip;
  // A radius of 0 makes the clip a plain rectangle.
  clip.addRoundedRect(QRectF(image.rect()), radius, radius);
  p.setClipPath(clip);
  DrawFlag(p, QRectF(image.rect()), index);
  FillVertical(p, QRectF(0, 0, size.width(), size.height() / 2.0), QColor(255, 255, 255, 38), QColor(255, 255, 255, 0));
  // Clipping is switched off so the half-pixel-inset frame is not cut back along its outer edge.
  p.setClipping(false);
  p.setPen(QPen(QColor(0, 0, 0, 110), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  return image;
}

SKINGEN_PAINTER(LanguageFlags) {
  // Each index yields both pictures, the bitmap flag and the PNG icon.
  for (int index = 1; index <= language::kCount; ++index) {
    // The bitmap starts from a solid dark colour, so any partly transparent pixel of the flag
    // blends with it.
    QImage flag = NewImage(ToQSize(language::kFlagSize), QColor(0x15, 0x18, 0x1c));
    {
      // The inner scope ends this painter before the image is saved.
      QPainter p(&flag);
      p.drawImage(0, 0, Flag(flag.size(), index, 0));
    }
    out.SaveBitmap(language::FlagResource(index), flag);
    out.SavePng(language::IconResource(index), Flag(ToQSize(language::kIconSize), index, 2));
  }
}

}  // namespace
}  // namespace skingen
