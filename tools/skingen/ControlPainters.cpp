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
