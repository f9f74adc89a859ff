// The macro editor page, 925 x 456 (skins/Macro_normal.bmp, Macro_over.bmp, Macro_down.bmp): one face
// for both languages, so it carries no words. The page writes the group name, the record button's words
// and its tooltips itself; everything else reads from pictures. The page cuts each control out of the
// three pictures at the control's rectangle. Where the two languages place a control differently, its
// rectangles cross those of other controls, so each control changes only where no other control's
// rectangle (in either language) reaches, and is the same elsewhere in all three pictures.
#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace macropage = orbeko::skin::macropage;
using orbeko::skin::Rect;

// The boxed sections: the macros on the left, recording and event entry on the right. The event list
// between them stands on the page surface.
const QRect kMacroPanel(14, 10, 321, 440);
const QRect kRecordPanel(635, 10, 279, 440);
// Hairlines that split the right box into recording, mouse buttons and event entry.
constexpr int kMouseSectionTop = 165;
constexpr int kEntrySectionTop = 334;
// The mouse drawing's axis (between the outer edges of its left and right buttons) and its outline.
constexpr qreal kMouseAxis = (macropage::kMouseButtons[0].left + macropage::kMouseButtons[2].right) / 2.0;
constexpr qreal kMouseTop = 196, kMouseBottom = 329, kMouseHalfWidth = 63;
constexpr qreal kRadioDiameter = 10;

const QColor kGlyph{0x8f, 0x9b, 0xa6};  // pictures outside buttons, in the option labels' place
const QColor kRecordRed{0xd8, 0x3a, 0x44};

QPointF Middle(const Rect& r) {
  return QPointF((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
}

QPen Stroke(QColor c, qreal width = 1.6) {
  return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- Glyphs: line pictures centred on `c`, about 16 px across unless told.

void GlyphPlus(QPainter& p, QPointF c, qreal half, QColor col, qreal width = 2) {
  p.setPen(Stroke(col, width));
  p.drawLine(c + QPointF(-half, 0), c + QPointF(half, 0));
  p.drawLine(c + QPointF(0, -half), c + QPointF(0, half));
}

void GlyphMinus(QPainter& p, QPointF c, qreal half, QColor col, qreal width = 2) {
  p.setPen(Stroke(col, width));
  p.drawLine(c + QPointF(-half, 0), c + QPointF(half, 0));
}

// A sheet with a folded corner and a plus on it: a new macro.
void GlyphNewSheet(QPainter& p, QPointF c, QColor col) {
  const qreal l = c.x() - 5.5, t = c.y() - 7.5, r = c.x() + 5.5, b = c.y() + 7.5;
  QPolygonF sheet;
  sheet << QPointF(l, t) << QPointF(r - 4, t) << QPointF(r, t + 4) << QPointF(r, b) << QPointF(l, b);
  p.setPen(Stroke(col, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(sheet);
  p.drawPolyline(QPolygonF() << QPointF(r - 4, t) << QPointF(r - 4, t + 4) << QPointF(r, t + 4));
  GlyphPlus(p, c + QPointF(0, 1.5), 3, col, 1.6);
}

// A waste bin: deletes the macro.
void GlyphBin(QPainter& p, QPointF c, QColor col) {
  p.setPen(Stroke(col, 1.4));
  p.setBrush(Qt::NoBrush);
  const qreal t = c.y() - 7;
  p.drawLine(QPointF(c.x() - 6.5, t + 2.5), QPointF(c.x() + 6.5, t + 2.5));
  p.drawPolyline(QPolygonF() << QPointF(c.x() - 2, t + 2.5) << QPointF(c.x() - 2, t) << QPointF(c.x() + 2, t)
                             << QPointF(c.x() + 2, t + 2.5));
  QPolygonF body;
  body << QPointF(c.x() - 5, t + 4.5) << QPointF(c.x() + 5, t + 4.5) << QPointF(c.x() + 4, t + 14.5)
       << QPointF(c.x() - 4, t + 14.5);
  p.drawPolygon(body);
  p.setPen(Stroke(col, 1.1));
  for (const qreal dx : {-2.0, 0.0, 2.0}) p.drawLine(QPointF(c.x() + dx, t + 7), QPointF(c.x() + dx * 0.9, t + 12));
}

// A tray with an arrow going into it (import) or rising out of it (export).
void GlyphTray(QPainter& p, QPointF c, bool into, QColor col) {
  p.setPen(Stroke(col, 1.5));
  p.setBrush(Qt::NoBrush);
  const qreal b = c.y() + 7;
  p.drawPolyline(QPolygonF() << QPointF(c.x() - 7, b - 5) << QPointF(c.x() - 7, b) << QPointF(c.x() + 7, b)
                             << QPointF(c.x() + 7, b - 5));
  const qreal top = c.y() - 8, tip = c.y() + 3;
  if (into) {
    p.drawLine(QPointF(c.x(), top), QPointF(c.x(), tip));
    p.drawPolyline(QPolygonF() << QPointF(c.x() - 3.5, tip - 3.5) << QPointF(c.x(), tip)
                               << QPointF(c.x() + 3.5, tip - 3.5));
  } else {
    p.drawLine(QPointF(c.x(), tip), QPointF(c.x(), top));
    p.drawPolyline(QPolygonF() << QPointF(c.x() - 3.5, top + 3.5) << QPointF(c.x(), top)
                               << QPointF(c.x() + 3.5, top + 3.5));
  }
}

// A pencil lying from bottom left to top right: changes the chosen event.
void GlyphPencil(QPainter& p, QPointF c, QColor col) {
  p.save();
  p.translate(c);
  p.rotate(-45);
  p.setPen(Stroke(col, 1.3));
  p.setBrush(Qt::NoBrush);
  QPolygonF pencil;
  pencil << QPointF(-7, 0) << QPointF(-3.5, -2.5) << QPointF(6, -2.5) << QPointF(6, 2.5) << QPointF(-3.5, 2.5);
  p.drawPolygon(pencil);
  p.drawLine(QPointF(3.5, -2.5), QPointF(3.5, 2.5));
  p.setBrush(col);
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF() << QPointF(-7, 0) << QPointF(-5.2, -1.3) << QPointF(-5.2, 1.3));
  p.restore();
}

void GlyphTick(QPainter& p, QPointF c, qreal half, QColor col) {
  p.setPen(Stroke(col, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF() << c + QPointF(-half, 0) << c + QPointF(-half * 0.35, half * 0.65)
                             << c + QPointF(half, -half * 0.7));
}

// A keyboard: a key event.
void GlyphKeyboard(QPainter& p, QPointF c, QColor col) {
  p.setPen(Stroke(col, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(c.x() - 8, c.y() - 5, 16, 10), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 5; ++i) p.drawRect(QRectF(c.x() - 5.6 + i * 2.6, c.y() - 2.6 + row * 2.4, 1.4, 1.3));
  }
  p.drawRect(QRectF(c.x() - 3.5, c.y() + 2.2, 7, 1.3));
}

// A clock face with its hands: a pause.
void GlyphClock(QPainter& p, QPointF c, qreal radius, QColor col) {
  p.setPen(Stroke(col, 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, radius, radius);
  p.setPen(Stroke(col, 1.4));
  p.drawLine(c, c + QPointF(0, -radius * 0.6));
  p.drawLine(c, c + QPointF(radius * 0.5, radius * 0.2));
}

// The pointer arrow: a cursor movement.
void GlyphPointer(QPainter& p, QPointF c, QColor col) {
  QPolygonF arrow;
  const QPointF o = c + QPointF(-3.5, -6.5);
  arrow << o << o + QPointF(0, 11.5) << o + QPointF(2.8, 8.8) << o + QPointF(4.8, 13) << o + QPointF(6.6, 12.2)
        << o + QPointF(4.6, 8.1) << o + QPointF(8.4, 8.1);
  p.setPen(Stroke(col, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(arrow);
}

// A turning arrow, three quarters of a circle with its head: repetition.
void GlyphLoop(QPainter& p, QPointF c, qreal radius, QColor col, qreal width = 1.5) {
  p.setPen(Stroke(col, width));
  p.setBrush(Qt::NoBrush);
  const QRectF ring(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
  p.drawArc(ring, 60 * 16, 285 * 16);
  // The head at the arc's end (60 degrees, on the upper right), pointing on along the turn.
  const qreal a = 60 * M_PI / 180;
  const QPointF end = c + QPointF(radius * std::cos(a), -radius * std::sin(a));
  const QPointF along(-std::sin(a), -std::cos(a));  // anticlockwise on screen
  const QPointF across(std::cos(a), -std::sin(a));
  const qreal h = radius * 0.7;
  p.setPen(Qt::NoPen);
  p.setBrush(col);
  p.drawPolygon(QPolygonF() << end + along * h << end - across * h * 0.75 << end + across * h * 0.75);
}

// A small mouse seen from above; `pressed` fills its left button in the accent.
void GlyphMouse(QPainter& p, QPointF c, QColor col, bool pressed) {
  const QRectF body(c.x() - 5, c.y() - 7.5, 10, 15);
  if (pressed) {
    QPainterPath shell;
    shell.addRoundedRect(body, 5, 5);
    QPainterPath left;
    left.addRect(QRectF(body.left(), body.top(), 5, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(color::kAccent);
    p.drawPath(shell.intersected(left));
  }
  p.setPen(Stroke(col, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(body, 5, 5);
  p.drawLine(QPointF(body.left() + 0.5, body.top() + 6), QPointF(body.right() - 0.5, body.top() + 6));
  p.drawLine(QPointF(c.x(), body.top() + 0.5), QPointF(c.x(), body.top() + 6));
}

// The infinity sign.
void GlyphInfinity(QPainter& p, QPointF c, qreal half, QColor col) {
  QPainterPath path;
  const qreal h = half * 0.55;
  path.moveTo(c);
  path.cubicTo(c + QPointF(half * 0.45, -h * 1.3), c + QPointF(half * 1.05, -h * 0.9), c + QPointF(half, 0));
  path.cubicTo(c + QPointF(half * 1.05, h * 0.9), c + QPointF(half * 0.45, h * 1.3), c);
  path.cubicTo(c + QPointF(-half * 0.45, -h * 1.3), c + QPointF(-half * 1.05, -h * 0.9), c + QPointF(-half, 0));
  path.cubicTo(c + QPointF(-half * 1.05, h * 0.9), c + QPointF(-half * 0.45, h * 1.3), c);
  p.setPen(Stroke(col, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// A list of lines, each led by a play mark: the stored macros.
void GlyphMacroList(QPainter& p, QPointF c, QColor col) {
  p.setPen(Qt::NoPen);
  p.setBrush(color::kAccent);
  for (int i = 0; i < 3; ++i) {
    const qreal y = c.y() - 5.5 + i * 5.5;
    p.drawPolygon(QPolygonF() << QPointF(c.x() - 8, y - 2.6) << QPointF(c.x() - 8, y + 2.6) << QPointF(c.x() - 3.6, y));
  }
  p.setPen(Stroke(col, 1.7));
  for (int i = 0; i < 3; ++i) {
    const qreal y = c.y() - 5.5 + i * 5.5;
    p.drawLine(QPointF(c.x() - 0.5, y), QPointF(c.x() + 8, y));
  }
}

// A time line with events on it: the events of one macro.
void GlyphEventLine(QPainter& p, QPointF c, QColor col) {
  p.setPen(Stroke(col, 1.3));
  p.drawLine(QPointF(c.x() - 5, c.y() - 8), QPointF(c.x() - 5, c.y() + 8));
  for (int i = 0; i < 3; ++i) {
    const qreal y = c.y() - 5.5 + i * 5.5;
    p.setPen(Qt::NoPen);
    p.setBrush(i == 0 ? color::kAccent : col);
    p.drawEllipse(QPointF(c.x() - 5, y), 2.2, 2.2);
    p.setPen(Stroke(col, 1.7));
    p.drawLine(QPointF(c.x() - 0.5, y), QPointF(c.x() + (i == 1 ? 5 : 8), y));
  }
}

// ---- Control faces.

// A dark button with a glyph in the middle, in the caption colour of its state.
void DrawGlyphButton(QPainter& p, const Rect& where, State state,
                     const std::function<void(QPainter&, QPointF, QColor)>& glyph) {
  const QRect r = ToQRect(where);
  DrawDarkButton(p, r, state, 3);
  p.save();
  glyph(p, QRectF(r).center(), DarkCaption(state));
  p.restore();
}

// The group chooser: a dark face with a chevron at its right end behind a hairline; the page writes the
// group name over the rest.
void DrawGroupButton(QPainter& p, State state) {
  const QRect r = ToQRect(macropage::kGroupButton);
  DrawDarkButton(p, r, state, 3);
  const qreal split = r.right() + 1 - macropage::kGroupChevronWidth;
  p.save();
  p.setPen(QPen(state == State::kDown ? QColor(0x1b, 0x6f, 0x8c) : color::kHairlineLight, 1));
  p.drawLine(QPointF(split + 0.5, r.top() + 5), QPointF(split + 0.5, r.bottom() - 4));
  const QPointF c((split + r.right() + 1) / 2.0, r.center().y() + 1.5);
  p.setPen(Stroke(state == State::kNormal ? color::kAccent : DarkCaption(state), 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF() << c + QPointF(-4, -2.5) << c + QPointF(0, 1.5) << c + QPointF(4, -2.5));
  p.restore();
}

// The record button: a dark face with a red dot on the left, kept clear of the words the page writes
// after kRecordTextLeft (cyan on the dark face, white when hovered, dark on the lit pressed face).
void DrawRecordButton(QPainter& p, State state) {
  const QRect r = ToQRect(macropage::kRecord);
  DrawDarkButton(p, r, state, 4);
  const QPointF dot(r.left() + macropage::kRecordTextLeft / 2.0, r.top() + r.height() / 2.0);
  const qreal radius = 5.5;
  p.save();
  if (state == State::kOver) {
    QRadialGradient glow(dot, radius * 2.2);
    glow.setColorAt(0, QColor(0xff, 0x4b, 0x55, 90));
    glow.setColorAt(1, QColor(0xff, 0x4b, 0x55, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(dot, radius * 2.2, radius * 2.2);
  }
  QRadialGradient face(dot - QPointF(1.5, 2), radius * 1.4);
  face.setColorAt(0, state == State::kNormal ? QColor(0xf0, 0x6a, 0x72) : QColor(0xff, 0xa4, 0xa8));
  face.setColorAt(1, state == State::kNormal ? kRecordRed : QColor(0xff, 0x4b, 0x55));
  p.setPen(QPen(QColor(0x5a, 0x10, 0x16), 1));
  p.setBrush(face);
  p.drawEllipse(dot, radius, radius);
  p.restore();
}

// A round option mark at the left of an option, with the option's picture after it (the same in every
// state, the mark shows the state).
void DrawOptionMark(QPainter& p, QPointF centre, State state) {
  DrawRadio(p, QRectF(centre.x() - kRadioDiameter / 2, centre.y() - kRadioDiameter / 2, kRadioDiameter, kRadioDiameter),
            kRadioDiameter, state);
}

// The repeat options' marks stand in one column, inside the left edge of every one of their rectangles.
constexpr qreal kMarkX =
    std::max({macropage::kCountOption.left, macropage::kLoopHeld.chinese.left, macropage::kLoopHeld.english.left,
              macropage::kLoopToggle.chinese.left, macropage::kLoopToggle.english.left}) +
    0.5 + kRadioDiameter / 2;

// The mark's centre in an option: in the marks' column, on the middle row of the cut both languages
// share.
QPointF MarkCentre(const QRect& shared) {
  return QPointF(kMarkX, shared.top() + shared.height() / 2.0);
}

QRect Shared(const Rect& a, const Rect& b) {
  return ToQRect(a).intersected(ToQRect(b));
}

// The cut the loop-until-pressed-again option shares across languages, less the row its neighbour's
// English rectangle takes.
QRect ToggleShared() {
  QRect r = Shared(macropage::kLoopToggle.chinese, macropage::kLoopToggle.english);
  r.setTop(std::max(macropage::kLoopHeld.english.bottom, macropage::kLoopHeld.chinese.bottom));
  return r;
}

// An entry mode (key, pause, movement): a dark face with a mark on the left and the mode's picture.
void DrawModeOption(QPainter& p, const Rect& where, State state,
                    const std::function<void(QPainter&, QPointF, QColor)>& glyph) {
  const QRect r = ToQRect(where);
  DrawDarkButton(p, r, state, 3);
  const QPointF mark(r.left() + 10.5, r.top() + r.height() / 2.0);
  p.save();
  const qreal radius = 3.6;
  if (state == State::kDown) {
    p.setPen(QPen(QColor(0x06, 0x23, 0x2f), 1.2));
    p.setBrush(QColor(0x06, 0x23, 0x2f));
  } else {
    p.setPen(QPen(state == State::kOver ? color::kAccent : QColor(0x5a, 0x65, 0x70), 1.1));
    p.setBrush(QColor(0x0b, 0x0c, 0x0f));
  }
  p.drawEllipse(mark, radius, radius);
  glyph(p, QPointF(r.left() + (r.width() + 14) / 2.0, mark.y()), DarkCaption(state));
  p.restore();
}

// ---- The mouse.

QPainterPath MouseBody() {
  // The right half from the front to the back, as (share of the half width, height down the mouse); the
  // front is domed so the outer buttons' fronts follow it.
  const std::vector<std::pair<qreal, qreal>> half{{0.40, 0.03}, {0.70, 0.085}, {0.86, 0.15}, {0.96, 0.25}, {1.00, 0.38},
                                                  {0.97, 0.55}, {0.88, 0.72},  {0.70, 0.88}, {0.38, 0.98}};
  const qreal height = kMouseBottom - kMouseTop;
  std::vector<QPointF> pts{QPointF(kMouseAxis, kMouseTop)};
  for (const auto& [x, y] : half) pts.emplace_back(kMouseAxis + x * kMouseHalfWidth, kMouseTop + y * height);
  pts.emplace_back(kMouseAxis, kMouseBottom);
  for (auto it = half.rbegin(); it != half.rend(); ++it) {
    pts.emplace_back(kMouseAxis - it->first * kMouseHalfWidth, kMouseTop + it->second * height);
  }
  return SmoothOutline(pts);
}

// A button of the mouse: its rectangle inside the shell's rim, the outer front corner rounded wide along
// the domed front (`outer`: -1 left, 1 right, 0 the middle button).
QPainterPath MouseKey(const Rect& spot, int outer, const QPainterPath& inner) {
  const QRectF r = QRectF(ToQRect(spot)).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal wide = 13, small = 4;
  const qreal tl = outer < 0 ? wide : outer == 0 ? 7 : small;
  const qreal tr = outer > 0 ? wide : outer == 0 ? 7 : small;
  QPainterPath key;
  key.moveTo(r.left() + tl, r.top());
  key.lineTo(r.right() - tr, r.top());
  key.quadTo(r.right(), r.top(), r.right(), r.top() + tr);
  key.lineTo(r.right(), r.bottom() - small);
  key.quadTo(r.right(), r.bottom(), r.right() - small, r.bottom());
  key.lineTo(r.left() + small, r.bottom());
  key.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - small);
  key.lineTo(r.left(), r.top() + tl);
  key.quadTo(r.left(), r.top(), r.left() + tl, r.top());
  key.closeSubpath();
  return key.intersected(inner);
}

void DrawMouseKey(QPainter& p, const QPainterPath& key, State state) {
  p.save();
  const QRectF b = key.boundingRect();
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  QColor edge;
  switch (state) {
    case State::kNormal:
      g.setColorAt(0, QColor(0x3a, 0x41, 0x4c));
      g.setColorAt(1, QColor(0x22, 0x27, 0x2e));
      edge = QColor(0x4a, 0x53, 0x5e);
      break;
    case State::kOver:
      g.setColorAt(0, QColor(0x4a, 0x55, 0x62));
      g.setColorAt(1, QColor(0x2c, 0x33, 0x3c));
      edge = color::kAccent;
      break;
    case State::kDown:
      g.setColorAt(0, QColor(0x5f, 0xd6, 0xec));
      g.setColorAt(1, QColor(0x2a, 0xa9, 0xd6));
      edge = QColor(0x8c, 0xe6, 0xf5);
      break;
  }
  p.setPen(QPen(edge, state == State::kOver ? 1.4 : 1));
  p.setBrush(g);
  p.drawPath(key);
  p.restore();
}

// The wheel upright in the middle button.
void DrawMouseWheel(QPainter& p, const Rect& spot) {
  const QPointF c = Middle(spot);
  const QRectF slot(c.x() - 6.5, c.y() - 15, 13, 30);
  DrawWell(p, slot, 6);
  const QRectF wheel(c.x() - 3.5, c.y() - 12.5, 7, 25);
  QLinearGradient across(wheel.topLeft(), wheel.topRight());
  across.setColorAt(0, QColor(0x12, 0x14, 0x18));
  across.setColorAt(0.5, QColor(0x55, 0x5e, 0x69));
  across.setColorAt(1, QColor(0x12, 0x14, 0x18));
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(across);
  p.drawRoundedRect(wheel, 3.5, 3.5);
  for (qreal y = wheel.top() + 3.5; y < wheel.bottom() - 2.5; y += 3) {
    const qreal fade = 1.0 - std::abs(y - c.y()) / 14;
    p.setPen(QPen(QColor(0, 0, 0, static_cast<int>(60 + 120 * fade)), 1));
    p.drawLine(QPointF(wheel.left() + 1, y), QPointF(wheel.right() - 1, y));
  }
  p.setPen(QPen(color::kAccent, 1));
  p.drawLine(QPointF(wheel.left() - 1, wheel.top() + 4), QPointF(wheel.left() - 1, wheel.bottom() - 4));
  p.drawLine(QPointF(wheel.right() + 1, wheel.top() + 4), QPointF(wheel.right() + 1, wheel.bottom() - 4));
  p.restore();
}

// The shell, its cable and its palm: everything of the mouse but its three buttons.
void DrawMouseShell(QPainter& p, const QPainterPath& body) {
  p.save();
  QRadialGradient backlight(QPointF(kMouseAxis, (kMouseTop + kMouseBottom) / 2), 110);
  backlight.setColorAt(0, QColor(0x40, 0xc4, 0xdd, 20));
  backlight.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(backlight);
  p.drawEllipse(QPointF(kMouseAxis, (kMouseTop + kMouseBottom) / 2), 110, 80);

  // The cable leaves the front and bends away.
  QPainterPath cable;
  cable.moveTo(kMouseAxis - 1, kMouseTop + 1);
  cable.cubicTo(kMouseAxis - 1, kMouseTop - 14, kMouseAxis + 18, kMouseTop - 14, kMouseAxis + 22, kMouseSectionTop + 8);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x0a, 0x0b, 0x0d), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(cable);
  p.setPen(QPen(QColor(0x3a, 0x42, 0x4c), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(cable);

  // A soft shadow under the shell.
  p.setPen(Qt::NoPen);
  for (int i = 5; i >= 1; --i) {
    QPainterPathStroker grow;
    grow.setWidth(i * 2.5);
    p.setBrush(QColor(0, 0, 0, 22));
    p.drawPath(body.translated(0, 4).united(grow.createStroke(body.translated(0, 4))));
  }
  QLinearGradient shell(0, kMouseTop, 0, kMouseBottom);
  shell.setColorAt(0, QColor(0x2c, 0x32, 0x3b));
  shell.setColorAt(0.5, QColor(0x1d, 0x21, 0x28));
  shell.setColorAt(1, QColor(0x14, 0x17, 0x1c));
  p.setBrush(shell);
  p.drawPath(body);
  QRadialGradient sheen(QPointF(kMouseAxis, kMouseTop + 50), 70);
  sheen.setColorAt(0, QColor(255, 255, 255, 16));
  sheen.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(sheen);
  p.drawPath(body);

  // The seam behind the buttons and a light strip along it.
  const qreal seamY = macropage::kMouseButtons[0].bottom + 5;
  p.setClipPath(body);
  QPainterPath seam;
  seam.moveTo(kMouseAxis - kMouseHalfWidth - 2, seamY - 2);
  seam.quadTo(kMouseAxis, seamY + 5, kMouseAxis + kMouseHalfWidth + 2, seamY - 2);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x07, 0x08, 0x0a), 2));
  p.drawPath(seam);
  QPainterPath strip;
  strip.moveTo(kMouseAxis - 26, seamY + 9);
  strip.quadTo(kMouseAxis, seamY + 13, kMouseAxis + 26, seamY + 9);
  p.setPen(QPen(QColor(0x40, 0xc4, 0xdd, 50), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(strip);
  p.setPen(QPen(color::kAccent, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(strip);
  p.setClipping(false);

  // The logo ring on the palm.
  const QPointF logo(kMouseAxis, kMouseBottom - 26);
  p.setPen(QPen(QColor(0x40, 0xc4, 0xdd, 200), 1.6));
  p.drawEllipse(logo, 6, 6);
  p.drawLine(logo + QPointF(0, -3), logo + QPointF(0, 3));

  p.setPen(QPen(QColor(0x48, 0x51, 0x5c), 1));
  p.drawPath(body);
  p.restore();
}

// ---- The face.

// A control: its rectangle (both languages' where they differ) and how it looks in a state.
struct Control {
  std::vector<Rect> rects;
  std::function<void(QPainter&, State)> draw;
};

// Areas that show the normal picture in every state (captions, list frames, edits): no control may
// change there.
std::vector<Rect> StillAreas() {
  std::vector<Rect> still(macropage::kCaptions.begin(), macropage::kCaptions.end());
  for (const Rect& r : {macropage::kMacroList, macropage::kEventList, macropage::kCountEdit, macropage::kKeyEdit,
                        macropage::kPauseEdit, macropage::kMoveXEdit, macropage::kMoveYEdit}) {
    still.push_back(r);
  }
  return still;
}

// Where a control may change: inside all its rectangles and outside every other control's.
QRegion OwnArea(const Control& self, const std::vector<Control>& all) {
  QRegion own(ToQRect(self.rects.front()));
  for (const Rect& r : self.rects) own &= QRegion(ToQRect(r));
  for (const Control& other : all) {
    if (&other == &self) continue;
    for (const Rect& r : other.rects) own -= QRegion(ToQRect(r));
  }
  for (const Rect& r : StillAreas()) own -= QRegion(ToQRect(r));
  return own;
}

using Glyph = std::function<void(QPainter&, QPointF, QColor)>;

std::vector<Control> Controls() {
  namespace m = macropage;
  std::vector<Control> all;
  auto button = [&](const Rect& r, Glyph glyph) {
    all.push_back({{r}, [r, glyph](QPainter& p, State s) { DrawGlyphButton(p, r, s, glyph); }});
  };
  all.push_back({{m::kGroupButton}, DrawGroupButton});
  // The macro buttons keep their English places in the picture: the Chinese places of import and export
  // lie across the English ones, which one picture cannot serve.
  button(m::kNewMacro, GlyphNewSheet);
  button(m::kDeleteMacro.english, GlyphBin);
  button(m::kImport.english, [](QPainter& p, QPointF c, QColor col) { GlyphTray(p, c, true, col); });
  button(m::kExport.english, [](QPainter& p, QPointF c, QColor col) { GlyphTray(p, c, false, col); });
  button(m::kInsertEvent, [](QPainter& p, QPointF c, QColor col) { GlyphPlus(p, c, 5, col); });
  button(m::kDeleteEvent, [](QPainter& p, QPointF c, QColor col) { GlyphMinus(p, c, 5, col); });
  button(m::kModifyEvent, GlyphPencil);
  all.push_back({{m::kRecord}, DrawRecordButton});

  all.push_back({{m::kNoPause}, [](QPainter& p, State s) {
                   const QRect r = ToQRect(m::kNoPause);
                   DrawCheckBox(p, QRectF(r.left() + 1, r.top() + (r.height() - 13) / 2.0, 13, 13), s);
                 }});
  all.push_back(
      {{m::kCountOption}, [](QPainter& p, State s) { DrawOptionMark(p, MarkCentre(ToQRect(m::kCountOption)), s); }});
  all.push_back({{m::kLoopHeld.chinese, m::kLoopHeld.english}, [](QPainter& p, State s) {
                   DrawOptionMark(p, MarkCentre(Shared(m::kLoopHeld.chinese, m::kLoopHeld.english)), s);
                 }});
  all.push_back({{m::kLoopToggle.chinese, m::kLoopToggle.english},
                 [](QPainter& p, State s) { DrawOptionMark(p, MarkCentre(ToggleShared()), s); }});

  for (std::size_t i = 0; i < m::kMouseButtons.size(); ++i) {
    const Rect r = m::kMouseButtons[i];
    const bool wheel = i == 1;
    all.push_back({{r}, [r, i, wheel](QPainter& p, State s) {
                     const QPainterPath body = MouseBody();
                     QPainterPathStroker rim;
                     rim.setWidth(6);
                     const QPainterPath inner = body.subtracted(rim.createStroke(body));
                     DrawMouseKey(p, MouseKey(r, static_cast<int>(i) - 1, inner), s);
                     if (wheel) DrawMouseWheel(p, r);
                   }});
  }

  all.push_back({{m::kKeyOption}, [](QPainter& p, State s) { DrawModeOption(p, m::kKeyOption, s, GlyphKeyboard); }});
  all.push_back({{m::kPauseOption}, [](QPainter& p, State s) {
                   DrawModeOption(p, m::kPauseOption, s,
                                  [](QPainter& q, QPointF c, QColor col) { GlyphClock(q, c, 5.5, col); });
                 }});
  all.push_back({{m::kMoveOption}, [](QPainter& p, State s) { DrawModeOption(p, m::kMoveOption, s, GlyphPointer); }});
  for (const Rect& r : {m::kKeyOk, m::kPauseOk, m::kMoveOk}) {
    button(r, [](QPainter& p, QPointF c, QColor col) { GlyphTick(p, c, 5, col); });
  }
  for (const auto& [r, up] : {std::pair{m::kMoveXUp, true}, std::pair{m::kMoveXDown, false},
                              std::pair{m::kMoveYUp, true}, std::pair{m::kMoveYDown, false}}) {
    all.push_back({{r}, [r, up](QPainter& p, State s) { DrawSpinButton(p, ToQRect(r), up, s); }});
  }
  return all;
}

// The still parts: surfaces, boxes, section heads, list wells, edit fields, the option pictures, the
// X and Y letters and the mouse shell.
void DrawStill(QPainter& p) {
  namespace m = macropage;
  const QRect all(QPoint(0, 0), ToQSize(m::kSize));
  DrawPageBackdrop(p, all, QPointF(all.width() / 2.0, 0), 480);
  DrawSectionPanel(p, kMacroPanel);
  DrawSectionPanel(p, kRecordPanel);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairline);
  for (const int y : {kMouseSectionTop, kEntrySectionTop}) {
    p.drawLine(kRecordPanel.left() + 8, y, kRecordPanel.right() - 8, y);
  }
  p.restore();

  // Section heads: an accent bar and a picture of what the section holds; the page shows the hint.
  const Rect& macroHead = m::kCaptions[0];
  const Rect& eventHead = m::kCaptions[2];
  const qreal macroMiddle = (macroHead.top + macroHead.bottom) / 2.0;
  const qreal eventMiddle = (eventHead.top + eventHead.bottom) / 2.0;
  DrawAccentBar(p, m::kMacroList.left, macroMiddle);
  GlyphMacroList(p, QPointF(m::kMacroList.left + 17, macroMiddle), color::kFigure);
  DrawAccentBar(p, m::kEventList.left, eventMiddle);
  GlyphEventLine(p, QPointF(m::kEventList.left + 17, eventMiddle), color::kFigure);
  // Recording: a keyboard with a red dot, in line with the options below and level with the record button.
  const qreal recordMiddle = (m::kRecord.top + m::kRecord.bottom) / 2.0;
  DrawAccentBar(p, m::kCountOption.left + 2, recordMiddle);
  GlyphKeyboard(p, QPointF(m::kCountOption.left + 20, recordMiddle), color::kFigure);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kRecordRed);
  p.drawEllipse(QPointF(m::kCountOption.left + 31, recordMiddle - 5), 2.6, 2.6);
  p.restore();

  // The list wells, each a pixel outside its list and frame so that their hairline stays in sight.
  for (const auto& [list, frame] :
       {std::pair{m::kMacroList, m::kCaptions[1]}, std::pair{m::kEventList, m::kCaptions[3]}}) {
    const QRect r = ToQRect(list).united(ToQRect(frame)).adjusted(-1, -1, 2, 2);
    DrawWell(p, r, 3);
  }
  const QColor editInside =
      QColor::fromRgb(m::kEditBackground & 0xff, (m::kEditBackground >> 8) & 0xff, (m::kEditBackground >> 16) & 0xff);
  for (const Rect& r : {m::kCountEdit, m::kKeyEdit, m::kPauseEdit, m::kMoveXEdit, m::kMoveYEdit}) {
    DrawEditField(p, ToQRect(r), editInside);
  }

  // The option pictures, the same in every state, so they may reach past a cut the languages share.
  p.save();
  const QPointF count = MarkCentre(ToQRect(m::kCountOption));
  GlyphLoop(p, count + QPointF(18, 0), 5, kGlyph);
  p.setPen(Stroke(kGlyph, 1.4));
  const QPointF times = count + QPointF(32, 0.5);
  p.drawLine(times + QPointF(-3, -3), times + QPointF(3, 3));
  p.drawLine(times + QPointF(-3, 3), times + QPointF(3, -3));
  // A dotted lead from the count option to its number.
  p.setPen(QPen(color::kHairlineLight, 1, Qt::DotLine));
  p.drawLine(QPointF(times.x() + 9, count.y() + 0.5), QPointF(m::kCountEdit.left - 6, count.y() + 0.5));

  // Repeat while the button is held: a mouse with its button down, and the turning arrow.
  const QPointF held = MarkCentre(Shared(m::kLoopHeld.chinese, m::kLoopHeld.english));
  GlyphMouse(p, held + QPointF(18, 0), kGlyph, true);
  GlyphLoop(p, held + QPointF(36, 0), 5.5, kGlyph);
  // Repeat from one click to the next: a click, endless repetition, a click.
  const QPointF toggle = MarkCentre(ToggleShared());
  GlyphMouse(p, toggle + QPointF(18, 1), kGlyph, false);
  GlyphInfinity(p, toggle + QPointF(37, 1), 7.5, kGlyph);
  GlyphMouse(p, toggle + QPointF(56, 1), kGlyph, false);
  p.restore();
  const QRect noPause = ToQRect(m::kNoPause);
  const QPointF clock(noPause.left() + 28, noPause.top() + noPause.height() / 2.0);
  p.save();
  GlyphClock(p, clock, 6, kGlyph);
  // The stroke through the clock, with a gap of the panel's colour so it reads as crossed out.
  p.setPen(Stroke(QColor(0x18, 0x1b, 0x20), 3.4));
  p.drawLine(clock + QPointF(-7, -7), clock + QPointF(7, 7));
  p.setPen(Stroke(kRecordRed, 1.5));
  p.drawLine(clock + QPointF(-7, -7), clock + QPointF(7, 7));
  p.restore();

  for (const auto& [edit, letter] : {std::pair{m::kMoveXEdit, "X"}, std::pair{m::kMoveYEdit, "Y"}}) {
    const QRect r = ToQRect(edit);
    DrawFittedText(p, QRect(r.left() - 18, r.top(), 14, r.height()), QString::fromLatin1(letter),
                   Font(Lang::kEnglish, 13, QFont::DemiBold), color::kMuted, Qt::AlignRight | Qt::AlignVCenter);
  }
  DrawMouseShell(p, MouseBody());
}

QImage Face(State state) {
  QImage image = NewImage(ToQSize(macropage::kSize));
  QPainter p(&image);
  Prepare(p);
  DrawStill(p);
  const std::vector<Control> controls = Controls();
  for (const Control& c : controls) {
    c.draw(p, State::kNormal);
    if (state == State::kNormal) continue;
    p.save();
    p.setClipRegion(OwnArea(c, controls));
    c.draw(p, state);
    p.restore();
  }
  return image;
}

SKINGEN_PAINTER(MacroPageFaces) {
  out.SaveSkin(QString::fromLatin1(macropage::kPictures.normal), Face(State::kNormal));
  out.SaveSkin(QString::fromLatin1(macropage::kPictures.over), Face(State::kOver));
  out.SaveSkin(QString::fromLatin1(macropage::kPictures.down), Face(State::kDown));
}

}  // namespace
}  // namespace skingen
