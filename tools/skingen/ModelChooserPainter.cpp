// The device model chooser (skins/Model_*.bmp): the message box's card in the dark theme, because the
// chooser paints its texts in light grey. Its title and prompt are painted by the dialog, so only the
// frame, the close corner, the model well and the OK button are drawn here, in the three states.
#include <QLinearGradient>
#include <QRadialGradient>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace modeldlg = orbeko::skin::modeldlg;

void DrawCard(QPainter& p) {
  const QRect all(QPoint(0, 0), ToQSize(modeldlg::kSize));
  DrawWindowSurface(p, all, false);
  const QRect band(1, 1, all.width() - 2, modeldlg::kClose.bottom - 1);
  FillVertical(p, band, color::kPanelLight, color::kPanel);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairline);
  p.drawLine(1, modeldlg::kClose.bottom, all.width() - 2, modeldlg::kClose.bottom);
  QLinearGradient accent(all.topLeft(), all.topRight());
  accent.setColorAt(0, color::kAccent);
  accent.setColorAt(1, color::kAccentDeep);
  p.fillRect(QRect(0, 0, all.width(), 2), accent);
  p.restore();

  // A mouse badge left of the prompt and the model well, where the message box has its info badge.
  const QPointF centre(46, (modeldlg::kPrompt.top + modeldlg::kModelButton.bottom) / 2.0);
  QRadialGradient glow(centre, 30);
  glow.setColorAt(0, QColor(0x40, 0xc4, 0xdd, 40));
  glow.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 0));
  p.fillRect(QRectF(centre.x() - 30, centre.y() - 30, 60, 60), glow);
  const QRectF shell(centre.x() - 11, centre.y() - 17, 22, 34);
  QLinearGradient body(shell.topLeft(), shell.bottomLeft());
  body.setColorAt(0, QColor(0x6a, 0xd8, 0xee));
  body.setColorAt(1, color::kAccentDeep);
  p.save();
  p.setPen(QPen(QColor(0x10, 0x78, 0xa3), 1));
  p.setBrush(body);
  p.drawRoundedRect(shell, 11, 11);
  p.setPen(QPen(QColor(0x0b, 0x3c, 0x52), 1.4));
  p.drawLine(QPointF(centre.x(), shell.top() + 1), QPointF(centre.x(), centre.y() - 5));
  p.drawLine(QPointF(shell.left() + 1, centre.y() - 4), QPointF(shell.right() - 1, centre.y() - 4));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(centre.x() - 1.6, shell.top() + 6, 3.2, 7), 1.6, 1.6);
  p.restore();
}

// OK: graphite at rest so the grey caption reads, accent when hovered and pressed for the white one.
void DrawOkButton(QPainter& p, State state) {
  const QRectF r = ToQRect(modeldlg::kOk);
  if (state == State::kNormal) {
    DrawDarkButton(p, r, state, 3);
  } else {
    DrawLightButton(p, r, state, 3);
  }
}

QImage Chooser(State state) {
  QImage image = NewImage(ToQSize(modeldlg::kSize));
  QPainter p(&image);
  Prepare(p);
  DrawCard(p);
  DrawCloseCorner(p, ToQRect(modeldlg::kClose), state);
  DrawDropDownWell(p, ToQRect(modeldlg::kModelButton), state);
  DrawOkButton(p, state);
  return image;
}

SKINGEN_PAINTER(ModelChooser) {
  out.SaveSkin(QString::fromLatin1(modeldlg::kPictures.normal), Chooser(State::kNormal));
  out.SaveSkin(QString::fromLatin1(modeldlg::kPictures.over), Chooser(State::kOver));
  out.SaveSkin(QString::fromLatin1(modeldlg::kPictures.down), Chooser(State::kDown));
}

}  // namespace
}  // namespace skingen
