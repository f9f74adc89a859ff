/*
 * Implements the shared drawing kit: converters from the skin layout's rectangles, sizes and quads
 * to Qt types, a premultiplied ARGB canvas with painter setup, and the control faces that painters
 * draw in each State. Most face routines save the painter, choose pen and brush per state in a
 * switch, draw the shape inset by half a pixel so a 1-pixel pen lands on whole pixels, then
 * restore, so callers keep their own painter state. Composite helpers build on smaller ones:
 * DrawSpinButton on DrawDarkButton and DrawDarkFace, DrawSectionTitle on DrawAccentBar and
 * DrawFittedText, DrawRadioChoice on DrawRadio. Colours come from the header's color namespace.
 */
#include "SkinDraw.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QRadialGradient>
#include <cstdio>

namespace skingen {

QRect ToQRect(const orbeko::skin::Rect& r) {
  // Built from the origin and extent rather than two corners, so the QRect's width and height
  // equal the skin rectangle's whatever the inclusive right and bottom convention of QRect's
  // corner constructor.
  return QRect(r.left, r.top, r.width(), r.height());
}
QSize ToQSize(const orbeko::skin::Size& s) {
  return QSize(s.width, s.height);
}

// One vertex per point of the quad, kept in the quad's order.
QPolygonF ToPolygon(const orbeko::skin::Quad& q) {
  QPolygonF poly;
  for (const auto& pt : q) poly << QPointF(pt.x, pt.y);
  return poly;
}

QImage NewImage(QSize size, QColor fill) {
  // Premultiplied ARGB is the format QPainter renders into most efficiently; the fill sets every
  // pixel first, so untouched areas stay transparent unless a colour is given.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

// Each picture's painter should pass through here; DrawWindowSurface and DrawEditField turn
// antialiasing off again inside save/restore for their crisp hairline frames.
void Prepare(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// Both families are listed in both cases: the first is preferred and the second supplies glyphs
// the first lacks, so a Chinese word in an English label still renders.
QFont Font(Lang lang, int pixelSize, int weight) {
  QFont font;
  if (lang == Lang::kChinese) {
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
  } else {
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
  }
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

void FillVertical(QPainter& p, const QRectF& r, QColor top, QColor bottom) {
  // Start and end share an x, so the colour changes only with y.
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(r, g);
}

// The frame is drawn without antialiasing at r.adjusted(0, 0, -1, -1), because a non-antialiased
// drawRect covers one pixel more to the right and below; for a 100 x 50 rect the frame lands on
// columns 0 and 99 and rows 0 and 49. The accent band then paints over the frame's top row with a
// left-to-right gradient 2 pixels tall.
void DrawWindowSurface(QPainter& p, const QRect& r, bool accentTop) {
  FillVertical(p, r, color::kSurfaceTop, color::kSurfaceBottom);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairline);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  if (accentTop) {
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, color::kAccent);
    g.setColorAt(1, color::kAccentDeep);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 2), g);
  }
  p.restore();
}

void DrawWell(QPainter& p, const QRectF& r, qreal radius) {
  p.save();
  p.setPen(QPen(color::kHairline, 1));
  p.setBrush(color::kWell);
  // The half-pixel inset centres the 1-pixel pen on pixel centres, so the hairline is sharp and
  // stays inside r.
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.restore();
}

// Order matters: the gradient fill without a pen first, then the top highlight clipped to the
// shape, then the edge stroked last so it covers the ends of the highlight. The gradient spans the
// shape's bounding box, so rounded and irregular paths get the same top-to-bottom shading.
void DrawDarkFace(QPainter& p, const QPainterPath& shape, State state) {
  p.save();
  const QRectF b = shape.boundingRect();
  QLinearGradient g(b.topLeft(), b.bottomLeft());
  QColor edge;
  switch (state) {
    case State::kNormal:
      g.setColorAt(0, QColor(0x2a, 0x30, 0x38));
      g.setColorAt(1, QColor(0x1a, 0x1e, 0x24));
      edge = QColor(0x3a, 0x42, 0x4c);
      break;
    case State::kOver:
      g.setColorAt(0, QColor(0x35, 0x3e, 0x49));
      g.setColorAt(1, QColor(0x23, 0x29, 0x31));
      edge = color::kAccent;
      break;
    case State::kDown:
      g.setColorAt(0, QColor(0x5f, 0xd6, 0xec));
      g.setColorAt(1, QColor(0x2a, 0xa9, 0xd6));
      edge = QColor(0x8c, 0xe6, 0xf5);
      break;
  }
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawPath(shape);
  // A one-pixel highlight along the top edge gives the bevel; the frame is a hairline.
  p.setClipPath(shape);
  p.setPen(QPen(state == State::kDown ? QColor(255, 255, 255, 90) : QColor(255, 255, 255, 28), 1));
  // At top + 1.5 the 1-pixel line fills the second pixel row, just under the edge drawn
  // afterwards.
  p.drawLine(QPointF(b.left(), b.top() + 1.5), QPointF(b.right(), b.top() + 1.5));
  // Clipping is turned off before the edge, otherwise the outer half of its pen would be cut away
  // by the shape itself.
  p.setClipping(false);
  p.setPen(QPen(edge, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  p.restore();
}

void DrawDarkButton(QPainter& p, const QRectF& r, State state, qreal radius) {
  QPainterPath path;
  // Inset by half a pixel so the face's 1-pixel edge lies on whole pixels inside r.
  path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  DrawDarkFace(p, path, state);
}

QColor DarkCaption(State state) {
  switch (state) {
    case State::kOver:
      return Qt::white;
    case State::kDown:
      return color::kPressedCaption;
    // Covers kNormal.
    default:
      return color::kCaption;
  }
}

// The edge of an unchosen box or option mark: light enough to find on the dark panels.
const QColor kMarkEdge{0x5a, 0x65, 0x70};

void DrawCheckBox(QPainter& p, const QRectF& r, State state) {
  p.save();
  const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
  switch (state) {
    case State::kNormal:
      p.setPen(QPen(kMarkEdge, 1));
      p.setBrush(QColor(0x0b, 0x0c, 0x0f));
      break;
    case State::kOver:
      p.setPen(QPen(color::kAccent, 1));
      p.setBrush(QColor(0x12, 0x1a, 0x20));
      break;
    case State::kDown: {
      QLinearGradient g(box.topLeft(), box.bottomLeft());
      g.setColorAt(0, QColor(0x5f, 0xd6, 0xec));
      g.setColorAt(1, QColor(0x2a, 0xa9, 0xd6));
      p.setPen(QPen(QColor(0x8c, 0xe6, 0xf5), 1));
      p.setBrush(g);
      break;
    }
  }
  p.drawRoundedRect(box, 2, 2);
  if (state == State::kDown) {
    // The tick, scaled to the box so the small boxes of the dialog pages carry it too.
    const qreal w = box.width(), h = box.height();
    QPolygonF tick;
    // Points are fractions of the box, so the tick scales: for a 12 x 12 r the box is 11 wide at
    // 0.5, giving points near (3.1, 6.2), (5.2, 8.4) and (9.0, 3.8).
    tick << QPointF(box.left() + w * 0.24, box.top() + h * 0.52) << QPointF(box.left() + w * 0.43, box.top() + h * 0.72)
         << QPointF(box.left() + w * 0.77, box.top() + h * 0.30);
    // The 1.4-pixel floor keeps the tick readable in small boxes: w 11 gives 1.375, raised to 1.4,
    // while w 16 gives 2.
    p.setPen(QPen(QColor(0x06, 0x23, 0x2f), qMax(1.4, w / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(tick);
  }
  p.restore();
}

void DrawRadio(QPainter& p, const QRectF& r, qreal diameter, State state) {
  p.save();
  const QPointF c = r.center();
  // The ring's pen stays inside the diameter, so a mark never spills out of its control.
  const qreal radius = diameter / 2 - 0.75;
  switch (state) {
    case State::kNormal:
      p.setPen(QPen(kMarkEdge, 1));
      p.setBrush(QColor(0x0b, 0x0c, 0x0f));
      break;
    case State::kOver:
      p.setPen(QPen(color::kAccent, 1));
      p.setBrush(QColor(0x12, 0x1a, 0x20));
      break;
    case State::kDown:
      p.setPen(QPen(color::kAccent, 1.2));
      p.setBrush(QColor(0x0b, 0x1e, 0x27));
      break;
  }
  // With diameter 12 the radius is 5.25; even the 1.2-pixel down pen reaches only 5.85 from the
  // centre, inside the 6-pixel half diameter.
  p.drawEllipse(c, radius, radius);
  if (state == State::kDown) {
    // The gradient's centre sits up and left of the dot's centre, so the dot looks lit from that
    // side; the dot is half the ring's radius.
    QRadialGradient dot(c - QPointF(radius * 0.2, radius * 0.25), radius * 0.7);
    dot.setColorAt(0, QColor(0xb4, 0xf0, 0xfa));
    dot.setColorAt(1, color::kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(c, radius * 0.5, radius * 0.5);
  }
  p.restore();
}

void DrawDropDownWell(QPainter& p, const QRectF& r, State state) {
  p.save();
  const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
  switch (state) {
    case State::kNormal:
      p.setPen(QPen(color::kHairlineLight, 1));
      p.setBrush(color::kWellSoft);
      break;
    case State::kOver:
      p.setPen(QPen(color::kAccent, 1));
      p.setBrush(QColor(0x10, 0x14, 0x18));
      break;
    case State::kDown: {
      QLinearGradient g(box.topLeft(), box.bottomLeft());
      g.setColorAt(0, QColor(0x07, 0x5d, 0x86));
      g.setColorAt(1, color::kHotDark);
      p.setPen(QPen(color::kAccent, 1));
      p.setBrush(g);
      break;
    }
  }
  p.drawRoundedRect(box, 2, 2);
  // The arrow's own little compartment.
  const qreal split = r.right() - 18;
  p.setPen(QPen(state == State::kNormal ? color::kHairline : QColor(255, 255, 255, 60), 1));
  // The divider sits 18 pixels in from the right edge, inset 4 pixels top and bottom; for r at x 0
  // with width 120, split is 102 and the line runs at x 102.5.
  p.drawLine(QPointF(split + 0.5, r.top() + 4), QPointF(split + 0.5, r.bottom() - 4));
  p.setPen(Qt::NoPen);
  p.setBrush(state == State::kNormal ? color::kChooser : QColor(Qt::white));
  // The tip is the triangle's lower point, 3 below the centre, with an 8-pixel base 5 above it, so
  // the triangle straddles the row's middle; in the example above it stands at x 111.5, halfway
  // across the compartment.
  const QPointF tip((split + r.right()) / 2 + 0.5, r.center().y() + 3);
  p.drawPolygon(QPolygonF{tip, tip + QPointF(-4, -5), tip + QPointF(4, -5)});
  p.restore();
}

void DrawLightButton(QPainter& p, const QRectF& r, State state, qreal radius) {
  p.save();
  const QRectF box = r.adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  QColor edge;
  switch (state) {
    case State::kNormal:
      g.setColorAt(0, QColor(0xff, 0xff, 0xff));
      g.setColorAt(1, QColor(0xe4, 0xe9, 0xee));
      edge = QColor(0xb4, 0xbf, 0xc9);
      break;
    case State::kOver:
      g.setColorAt(0, QColor(0x1c, 0xac, 0xe6));
      g.setColorAt(1, color::kHot);
      edge = QColor(0x0a, 0x7f, 0xb5);
      break;
    case State::kDown:
      g.setColorAt(0, QColor(0x07, 0x5d, 0x86));
      g.setColorAt(1, color::kHotDark);
      edge = QColor(0x06, 0x4f, 0x72);
      break;
  }
  p.setPen(QPen(edge, 1));
  p.setBrush(g);
  p.drawRoundedRect(box, radius, radius);
  // Down gets a dark inner line, as if pressed in; the other states get a white highlight, opaque
  // on the white normal face and faint on the blue hover face.
  if (state == State::kDown) {
    // Pressed in: a shadow along the inner top edge.
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.drawLine(QPointF(box.left() + 2, box.top() + 1.5), QPointF(box.right() - 2, box.top() + 1.5));
  } else {
    p.setPen(QPen(QColor(255, 255, 255, state == State::kNormal ? 255 : 70), 1));
    p.drawLine(QPointF(box.left() + 2, box.top() + 1.5), QPointF(box.right() - 2, box.top() + 1.5));
  }
  p.restore();
}

bool DrawFittedText(QPainter& p, const QRect& r, const QString& text, QFont font, QColor color, int flags) {
  // Steps the pixel size down from the font's own, measuring with the same flags the draw uses, so
  // wrapping is counted; 2 pixels of height overflow are tolerated. A 14-pixel label too wide at
  // 14 and 13 but fitting at 12 is drawn at 12.
  int size = font.pixelSize();
  for (; size >= 9; --size) {
    font.setPixelSize(size);
    const QRect need = QFontMetrics(font).boundingRect(r, flags, text);
    if (need.width() <= r.width() && need.height() <= r.height() + 2) break;
  }
  // When nothing fits the loop ends with size 8 while the font was last set to 9, so the text is
  // still drawn at 9 pixels and false is returned; a starting size below 9 skips the loop and
  // draws at that size, also returning false.
  const bool fits = size >= 9;
  if (!fits) std::fprintf(stderr, "skingen: \"%s\" does not fit its rectangle\n", qPrintable(text));
  p.save();
  p.setFont(font);
  p.setPen(color);
  p.drawText(r, flags, text);
  p.restore();
  return fits;
}

// Two diagonals of half-length `half` each side of the centre; round caps extend every end by half
// the pen width.
void DrawCross(QPainter& p, const QRectF& r, qreal half, QColor c, qreal width) {
  p.save();
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
  const QPointF m = r.center();
  p.drawLine(m + QPointF(-half, -half), m + QPointF(half, half));
  p.drawLine(m + QPointF(-half, half), m + QPointF(half, -half));
  p.restore();
}

void DrawMinimise(QPainter& p, const QRectF& r, qreal half, QColor c, qreal width) {
  p.save();
  p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
  // The bar sits below the centre by 0.6 of `half`: half 5 puts it 3 pixels lower.
  const QPointF m = r.center() + QPointF(0, half * 0.6);
  p.drawLine(m + QPointF(-half, 0), m + QPointF(half, 0));
  p.restore();
}

void DrawCloseCorner(QPainter& p, const QRectF& r, State state) {
  // Normal draws no fill; the fill starts 2 pixels below r's top, so at a window's top edge the
  // 2-pixel accent band of DrawWindowSurface stays visible, and the cross is moved down 1 pixel
  // with it.
  if (state != State::kNormal) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(state == State::kOver ? color::kHot : color::kHotDark);
    p.drawRect(r.adjusted(0, 2, 0, 0));
    p.restore();
  }
  DrawCross(p, r.adjusted(0, 1, 0, 1), 5, state == State::kNormal ? color::kMuted : QColor(Qt::white), 1.8);
}

void DrawPageBackdrop(QPainter& p, const QRect& r, QPointF light, qreal reach) {
  FillVertical(p, r, QColor(0x14, 0x16, 0x1a), QColor(0x11, 0x13, 0x16));
  // The glow fades from alpha 12 at `light` to nothing at `reach`; filling r with the gradient
  // confines it to the backdrop.
  QRadialGradient glow(light, reach);
  glow.setColorAt(0, QColor(0x40, 0xc4, 0xdd, 12));
  glow.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 0));
  p.fillRect(r, glow);
}

void DrawSectionPanel(QPainter& p, const QRect& r) {
  p.save();
  const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient g(box.topLeft(), box.bottomLeft());
  g.setColorAt(0, QColor(0x19, 0x1c, 0x22));
  g.setColorAt(1, QColor(0x15, 0x18, 0x1c));
  p.setPen(QPen(QColor(0x25, 0x2a, 0x31), 1));
  p.setBrush(g);
  p.drawRoundedRect(box, 4, 4);
  // A faint highlight along the top edge, as the raised faces have.
  p.setPen(QPen(QColor(255, 255, 255, 14), 1));
  // The line is inset 4 pixels at each end so it stays clear of the 4-pixel rounded corners.
  p.drawLine(QPointF(box.left() + 4, box.top() + 1), QPointF(box.right() - 4, box.top() + 1));
  p.restore();
}

void DrawAccentBar(QPainter& p, qreal left, qreal middle) {
  // The gradient runs from middle - 7 to middle + 7 while the bar is 15 rows tall, so its last row
  // takes the end colour; only y matters.
  QLinearGradient bar(QPointF(0, middle - 7), QPointF(0, middle + 7));
  bar.setColorAt(0, color::kAccent);
  bar.setColorAt(1, color::kAccentDeep);
  p.fillRect(QRectF(left, middle - 7, 3, 15), bar);
}

void DrawEditField(QPainter& p, const QRect& r, QColor inside) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairlineLight);
  p.setBrush(Qt::NoBrush);
  // r.adjusted(-1, -1, 0, 0) drawn without antialiasing covers one pixel outside each side of r:
  // for r at (10, 10) sized 50 x 20 the frame takes columns 9 and 60 and rows 9 and 30. The fill
  // afterwards touches only r.
  p.drawRect(r.adjusted(-1, -1, 0, 0));
  p.fillRect(r, inside);
  p.restore();
}

void DrawSpinButton(QPainter& p, const QRectF& r, bool up, State state) {
  DrawDarkButton(p, r, state, 2);
  // The triangle is nudged half a pixel towards its point; s is 0.26 of the shorter side, so a 16
  // x 10 button gets s 2.6, a triangle about 6.2 wide and 3.9 tall, in the caption colour of the
  // state.
  const QPointF m = r.center() + QPointF(0, up ? -0.5 : 0.5);
  const qreal s = qMin(r.width(), r.height()) * 0.26;
  QPolygonF tri;
  if (up) {
    tri << m + QPointF(-s * 1.2, s * 0.7) << m + QPointF(s * 1.2, s * 0.7) << m + QPointF(0, -s * 0.8);
  } else {
    tri << m + QPointF(-s * 1.2, -s * 0.7) << m + QPointF(s * 1.2, -s * 0.7) << m + QPointF(0, s * 0.8);
  }
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(DarkCaption(state));
  p.drawPolygon(tri);
  p.restore();
}

QPainterPath SmoothOutline(const std::vector<QPointF>& pts) {
  QPainterPath path;
  const int n = static_cast<int>(pts.size());
  // Fewer than three points give an empty path.
  if (n < 3) return path;
  path.moveTo(pts[0]);
  for (int i = 0; i < n; ++i) {
    const QPointF& p0 = pts[(i - 1 + n) % n];
    const QPointF& p1 = pts[i];
    const QPointF& p2 = pts[(i + 1) % n];
    const QPointF& p3 = pts[(i + 2) % n];
    // Catmull-Rom turned into Bézier form: the segment p1 to p2 gets control points p1 + (p2 - p0)
    // / 6 and p2 - (p3 - p1) / 6. Indices wrap, with (i - 1 + n) keeping the first index
    // non-negative, so the last segment curves back into pts[0] and the outline closes smoothly.
    path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
  }
  path.closeSubpath();
  return path;
}

void DrawSectionTitle(QPainter& p, Lang lang, const QRect& area, qreal middle, const QString& text, int pixelSize,
                      QColor color) {
  DrawAccentBar(p, area.left(), middle);
  const int height = pixelSize + 8;
  // The words start 10 pixels right of the bar in a box pixelSize + 8 tall centred on middle: size
  // 16 at middle 40 gives a 24-pixel box from y 28.
  const QRect words(area.left() + 10, qRound(middle - height / 2.0), area.width() - 10, height);
  DrawFittedText(p, words, text, Font(lang, pixelSize, QFont::Bold), color, Qt::AlignLeft | Qt::AlignVCenter);
}

void DrawSliderGroove(QPainter& p, const QRect& slider, QColor from, QColor to) {
  const int thumb = orbeko::skin::slider::kThumbSize.height;
  // bottom() is inclusive, so bottom() + 1 is the slider's lower edge; the groove centres half a
  // thumb above it. With the slider's top at 100, height 30 and a 20-pixel thumb, the middle is
  // 120 and the groove spans 117.5 to 122.5.
  const qreal middle = slider.bottom() + 1 - thumb / 2.0;
  const QRectF groove(slider.left() + 1, middle - 2.5, slider.width() - 2, 5);
  p.save();
  p.setPen(QPen(color::kHairlineLight, 1));
  p.setBrush(color::kWell);
  p.drawRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  QLinearGradient g(groove.topLeft(), groove.topRight());
  g.setColorAt(0, from);
  g.setColorAt(1, to);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  // The tint stays 2 pixels inside the groove so the well's hairline shows around it.
  p.drawRect(groove.adjusted(2, 2, -2, -2));
  p.restore();
}

void DrawRadioChoice(QPainter& p, Lang lang, const QRect& control, const QString& text, State state, qreal diameter) {
  // The mark is centred vertically at the control's left; the words start 6 pixels after it.
  DrawRadio(p, QRectF(control.left(), control.top() + (control.height() - diameter) / 2, diameter, diameter), diameter,
            state);
  const int left = control.left() + qRound(diameter) + 6;
  QFont font = Font(lang, 13);
  // Sizes 13 down to 10 are tried; the text must end by control.right() + 1, the control's
  // exclusive right edge. If even 10 is too wide the font stays at 10.
  for (int size = 13; size > 9; --size) {
    font.setPixelSize(size);
    if (left + QFontMetrics(font).horizontalAdvance(text) <= control.right() + 1) break;
  }
  const QRect r(left, control.top() - 3, control.right() + 1 - left, control.height() + 6);
  p.save();
  p.setFont(font);
  p.setPen(color::kCaption);
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
  if (state == State::kOver) {
    // Only within the control, since the windows cut the hover look at the control's rectangle.
    p.setClipRect(control);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  p.restore();
}

}  // namespace skingen
