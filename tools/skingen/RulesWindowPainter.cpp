// The program profiles window (skins/rules/Rules_*.bmp), 560 x 426: the dark card of the dialogs with a
// title band, the on/off box, the list's well under a header strip, the add and remove buttons, the
// default profile's chooser and OK and Cancel. Every word is drawn by the window in the interface
// language, so the face carries shapes only; the controls change with the state, the rest is the same in
// all three.
#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace rules = orbeko::skin::rules;

void DrawCard(QPainter& p) {
  const QRect all(QPoint(0, 0), ToQSize(rules::kSize));
  DrawWindowSurface(p, all, true);
  const QRect band(1, 2, all.width() - 2, rules::kClose.bottom - 2);
  FillVertical(p, band, color::kPanelLight, color::kPanel);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairline);
  p.drawLine(1, rules::kClose.bottom, all.width() - 2, rules::kClose.bottom);
  p.drawLine(rules::kList.left, rules::kDivider, rules::kList.right - 1, rules::kDivider);
  p.restore();
  DrawAccentBar(p, rules::kTitle.left - 10, (rules::kTitle.top + rules::kTitle.bottom) / 2.0);
}

// The list under a header strip that carries the column captions; a hairline marks where the profile
// column begins.
void DrawList(QPainter& p) {
  const QRect list = ToQRect(rules::kList);
  const QRect header(list.left(), rules::kProgramHeader.top, list.width(), list.top() - rules::kProgramHeader.top + 2);
  p.save();
  p.setPen(QPen(color::kHairline, 1));
  QLinearGradient g(header.topLeft(), header.bottomLeft());
  g.setColorAt(0, color::kPanelLight);
  g.setColorAt(1, color::kPanel);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(header).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.restore();
  DrawWell(p, list, 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairlineLight);
  const int split = rules::kProfileLeft;
  p.drawLine(split, header.top() + 5, split, list.top() - 5);
  p.restore();
}

// A dark button; with `arrow`, the little arrow of a menu in the room at its right end.
void DrawButton(QPainter& p, const orbeko::skin::Rect& where, State state, bool arrow) {
  const QRect r = ToQRect(where);
  DrawDarkButton(p, r, state, 3);
  if (!arrow) return;
  const qreal middle = r.right() + 1 - rules::kArrowRoom / 2.0 - 1;
  const QPointF tip(middle, r.center().y() + 3.5);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(DarkCaption(state));
  p.drawPolygon(QPolygonF{tip, tip + QPointF(-4, -5), tip + QPointF(4, -5)});
  p.restore();
}

QImage Face(State state) {
  QImage image = NewImage(ToQSize(rules::kSize));
  QPainter p(&image);
  Prepare(p);
  DrawCard(p);
  DrawCloseCorner(p, ToQRect(rules::kClose), state);
  DrawCheckBox(p, ToQRect(rules::kEnabledBox), state);
  DrawList(p);
  DrawButton(p, rules::kAdd, state, true);
  DrawButton(p, rules::kRemove, state, false);
  DrawDropDownWell(p, ToQRect(rules::kDefaultChooser), state);
  DrawButton(p, rules::kOk, state, false);
  DrawButton(p, rules::kCancel, state, false);
  return image;
}

SKINGEN_PAINTER(RulesWindow) {
  out.SaveSkin(QString::fromLatin1(rules::kPictures.normal), Face(State::kNormal));
  out.SaveSkin(QString::fromLatin1(rules::kPictures.over), Face(State::kOver));
  out.SaveSkin(QString::fromLatin1(rules::kPictures.down), Face(State::kDown));
}

}  // namespace
}  // namespace skingen
