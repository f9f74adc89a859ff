// The message box sets (with and without Cancel) and the progress window.
#include <QLinearGradient>
#include <QRadialGradient>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace info = orbeko::skin::info;
namespace progress = orbeko::skin::progress;

// The light card of the message box: title band with the accent line, hairline frame, info badge.
void DrawInfoCard(QPainter& p) {
  const QRect all(QPoint(0, 0), ToQSize(info::kSize));
  FillVertical(p, all, color::kLightTop, color::kLightBottom);
  const QRect band(0, 0, all.width(), info::kClose.bottom);
  FillVertical(p, band, QColor(0xe9, 0xed, 0xf1), color::kLightBand);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kLightLine);
  p.drawLine(band.bottomLeft(), band.bottomRight());
  QLinearGradient accent(all.topLeft(), all.topRight());
  accent.setColorAt(0, color::kAccent);
  accent.setColorAt(1, color::kAccentDeep);
  p.fillRect(QRect(0, 0, all.width(), 2), accent);
  p.setPen(color::kHot);
  p.drawRect(all.adjusted(0, 0, -1, -1));
  p.restore();

  // The badge left of the text.
  const QPointF centre(50, (info::kText.top + info::kText.bottom) / 2.0 - 1);
  QRadialGradient g(centre - QPointF(6, 8), 26);
  g.setColorAt(0, QColor(0x6a, 0xd8, 0xee));
  g.setColorAt(1, color::kAccentDeep);
  p.setPen(QPen(QColor(0x10, 0x78, 0xa3), 1));
  p.setBrush(g);
  p.drawEllipse(centre, 19, 19);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(centre + QPointF(0, -9), 2.6, 2.6);
  p.drawRoundedRect(QRectF(centre.x() - 2.4, centre.y() - 3.5, 4.8, 15), 1.6, 1.6);
}

QImage InfoBox(bool withCancel, State state) {
  QImage image = NewImage(ToQSize(info::kSize));
  QPainter p(&image);
  Prepare(p);
  DrawInfoCard(p);
  DrawCloseCorner(p, ToQRect(info::kClose), state);
  DrawLightButton(p, ToQRect(withCancel ? info::kOkWithCancel : info::kOk), state);
  if (withCancel) DrawLightButton(p, ToQRect(info::kCancel), state);
  return image;
}

SKINGEN_PAINTER(MessageBoxes) {
  for (const bool withCancel : {false, true}) {
    const orbeko::skin::Triple& files = withCancel ? info::kOkCancel : info::kOkOnly;
    out.SaveSkin(QString::fromLatin1(files.normal), InfoBox(withCancel, State::kNormal));
    out.SaveSkin(QString::fromLatin1(files.over), InfoBox(withCancel, State::kOver));
    out.SaveSkin(QString::fromLatin1(files.down), InfoBox(withCancel, State::kDown));
  }
}

// The progress window: a dark panel with an empty groove (background) or a filled one (fill).
QImage ProgressWindow(bool filled) {
  QImage image = NewImage(ToQSize(progress::kSize));
  QPainter p(&image);
  Prepare(p);
  DrawWindowSurface(p, image.rect());
  const QRectF bar = ToQRect(progress::kBar);
  DrawWell(p, bar.adjusted(-1, -1, 1, 1), 3);
  if (filled) {
    QLinearGradient g(bar.topLeft(), bar.topRight());
    g.setColorAt(0, color::kAccentDeep);
    g.setColorAt(1, color::kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(bar, 2, 2);
    // A soft highlight on the upper half of the fill.
    p.setBrush(QColor(255, 255, 255, 55));
    p.drawRoundedRect(QRectF(bar.left() + 1, bar.top() + 1, bar.width() - 2, bar.height() / 2 - 1), 1, 1);
  }
  return image;
}

SKINGEN_PAINTER(ProgressPictures) {
  out.SaveSkin(QString::fromLatin1(progress::kBackground), ProgressWindow(false));
  out.SaveSkin(QString::fromLatin1(progress::kFill), ProgressWindow(true));
}

}  // namespace
}  // namespace skingen
