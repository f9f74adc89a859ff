// The mouse picture page (skins/<model>/Mouse_*.bmp, 226 x 456): a top view of each model's mouse,
// graphite with a cyan accent. Every one of the eight buttons is drawn inside its hot-spot rectangle,
// so the lit spot of the over picture and the filled spot of the down picture fall on the button.
// Each model has its own outline and one detail of its own, so the user recognises the mouse.
#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>
#include <functional>
#include <vector>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace mousepage = orbeko::skin::mousepage;
using orbeko::skin::Rect;

const QColor kShellTop{0x34, 0x3a, 0x44};
const QColor kShellBottom{0x1d, 0x21, 0x28};
const QColor kPalmTop{0x26, 0x2b, 0x33};
const QColor kPalmBottom{0x14, 0x17, 0x1c};
const QColor kSeam{0x07, 0x08, 0x0a};
const QColor kSeamLight{255, 255, 255, 22};

// Points given for the right half, mirrored about x = axis for the left half (front to back, then back
// to front), for the symmetric shells.
std::vector<QPointF> Mirrored(const std::vector<QPointF>& right, qreal axis) {
  std::vector<QPointF> all(right);
  for (auto it = right.rbegin() + 1; it + 1 != right.rend(); ++it) all.emplace_back(2 * axis - it->x(), it->y());
  return all;
}

QPointF Centre(const Rect& r) {
  return QPointF((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
}

struct Design {
  const char* model;
  QPainterPath body;
  qreal seamEdge;    // where the seam behind the buttons meets the flanks
  qreal seamMiddle;  // and how far back it reaches in the middle
  std::function<void(QPainter&, const Design&)> detail;
};

const mousepage::HotSpots& SpotsOf(const char* model) {
  for (const auto& entry : mousepage::kModels) {
    if (QLatin1String(entry.model) == QLatin1String(model)) return entry.spots;
  }
  return mousepage::kModels[0].spots;
}

// The seam behind the buttons, from flank to flank (drawn clipped to the shell).
QPainterPath SeamOf(const Design& d) {
  QPainterPath seam;
  seam.moveTo(-10, d.seamEdge);
  seam.quadTo(113, 2 * d.seamMiddle - d.seamEdge, 236, d.seamEdge);
  return seam;
}

// The palm behind the seam.
QPainterPath PalmOf(const Design& d) {
  QPainterPath palm = SeamOf(d);
  palm.lineTo(236, 470);
  palm.lineTo(-10, 470);
  palm.closeSubpath();
  return palm.intersected(d.body);
}

void DrawLogoRing(QPainter& p, QPointF centre, qreal radius) {
  p.save();
  QRadialGradient glow(centre, radius * 2.4);
  glow.setColorAt(0, QColor(0x40, 0xc4, 0xdd, 60));
  glow.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(centre, radius * 2.4, radius * 2.4);
  p.setPen(QPen(color::kAccent, 2.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(centre, radius, radius);
  p.setPen(QPen(color::kAccent, 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre + QPointF(0, -radius * 0.45), centre + QPointF(0, radius * 0.45));
  p.restore();
}

// A soft cyan light line (light strips of the shells).
void DrawLightStrip(QPainter& p, const QPainterPath& path, qreal width = 2.2) {
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x40, 0xc4, 0xdd, 50), width + 4, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path);
  p.setPen(QPen(color::kAccent, width, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path);
  p.setPen(QPen(QColor(0xd8, 0xf6, 0xfc, 200), width * 0.35, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(path);
  p.restore();
}

// K41: the classic symmetric shell, a ring logo on the palm and a light along the seam.
Design K41() {
  Design d{"K41", {}, 250, 264, {}};
  d.body = SmoothOutline(Mirrored({{113, 58},
                                   {150, 62},
                                   {178, 82},
                                   {193, 120},
                                   {197, 175},
                                   {193, 235},
                                   {195, 300},
                                   {190, 365},
                                   {172, 410},
                                   {140, 430},
                                   {113, 434}},
                                  113));
  d.detail = [](QPainter& p, const Design& design) {
    DrawLogoRing(p, QPointF(113, 352), 11);
    // A light just behind the seam, clear of the side buttons.
    p.save();
    p.setClipRect(QRectF(70, 0, 86, 456));
    DrawLightStrip(p, SeamOf(design).translated(0, 4), 1.6);
    p.restore();
  };
  return d;
}

// K42: the small ambidextrous shell with a pinched waist and grip grooves on both flanks.
Design K42() {
  Design d{"K42", {}, 258, 270, {}};
  d.body = SmoothOutline(Mirrored({{110, 66},
                                   {146, 70},
                                   {172, 90},
                                   {184, 128},
                                   {186, 175},
                                   {186, 228},
                                   {180, 278},
                                   {184, 332},
                                   {178, 378},
                                   {158, 402},
                                   {110, 412}},
                                  110));
  d.detail = [](QPainter& p, const Design& design) {
    const QPainterPath& body = design.body;
    p.save();
    p.setClipPath(body);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
      const qreal y = 290 + i * 9;
      for (const qreal side : {-1.0, 1.0}) {
        QPainterPath groove;
        groove.moveTo(110 + side * 76, y);
        groove.quadTo(110 + side * 64, y + 4, 110 + side * 58, y + 11);
        p.setPen(QPen(kSeam, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(groove);
        p.setPen(QPen(kSeamLight, 1));
        p.drawPath(groove.translated(0, 1.5));
      }
    }
    p.restore();
    DrawLogoRing(p, QPointF(110, 352), 9);
  };
  return d;
}

// K45: the wide right-hand shell with split front tips, a thumb groove and light strips on the buttons.
Design K45() {
  Design d{"K45", {}, 258, 272, {}};
  d.body = SmoothOutline({{110, 78},  {128, 64},  {154, 54},  {180, 64},  {196, 98}, {204, 158}, {202, 228}, {200, 298},
                          {196, 360}, {180, 404}, {150, 428}, {110, 436}, {72, 428}, {44, 404},  {30, 366},  {36, 318},
                          {40, 282},  {38, 246},  {32, 206},  {24, 160},  {26, 102}, {42, 66},   {68, 55},   {92, 64}});
  d.detail = [](QPainter& p, const Design&) {
    for (const qreal side : {-1.0, 1.0}) {
      QPainterPath strip;
      strip.moveTo(110 + side * 30, 76);
      strip.quadTo(110 + side * 44, 96, 110 + side * 50, 132);
      DrawLightStrip(p, strip, 1.8);
    }
    // A triangle badge on the palm.
    p.save();
    QPainterPath tri;
    tri.moveTo(110, 338);
    tri.lineTo(124, 362);
    tri.lineTo(96, 362);
    tri.closeSubpath();
    p.setPen(QPen(color::kAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0x40, 0xc4, 0xdd, 40));
    p.drawPath(tri);
    p.restore();
  };
  return d;
}

// K46: the faceted shell, straight edges and chamfers, with facet lines and a light chevron.
Design K46() {
  Design d{"K46", {}, 236, 250, {}};
  QPolygonF outline{{111, 60},  {142, 58},  {172, 70},  {192, 104}, {198, 150}, {192, 200}, {198, 252}, {202, 320},
                    {192, 380}, {166, 418}, {130, 432}, {92, 432},  {56, 418},  {30, 380},  {26, 320},  {36, 272},
                    {34, 236},  {30, 200},  {26, 150},  {32, 104},  {52, 70},   {80, 58}};
  d.body.addPolygon(outline);
  d.body.closeSubpath();
  d.detail = [](QPainter& p, const Design& design) {
    const QPainterPath& body = design.body;
    p.save();
    p.setClipPath(body);
    p.setPen(QPen(QColor(255, 255, 255, 16), 1));
    for (const QLineF& facet : {QLineF(192, 200, 160, 280), QLineF(34, 236, 66, 280), QLineF(202, 320, 150, 360),
                                QLineF(26, 320, 72, 360), QLineF(166, 418, 140, 380), QLineF(56, 418, 82, 380)})
      p.drawLine(facet);
    p.restore();
    QPainterPath chevron;
    chevron.moveTo(82, 318);
    chevron.lineTo(111, 346);
    chevron.lineTo(140, 318);
    DrawLightStrip(p, chevron, 2.4);
    QPainterPath chevron2;
    chevron2.moveTo(92, 346);
    chevron2.lineTo(111, 364);
    chevron2.lineTo(130, 346);
    DrawLightStrip(p, chevron2, 1.4);
  };
  return d;
}

// K48: the egg-shaped light shell with a honeycomb of holes on the palm, lit from inside.
Design K48() {
  Design d{"K48", {}, 246, 258, {}};
  d.body = SmoothOutline(Mirrored({{110, 56},
                                   {148, 62},
                                   {174, 86},
                                   {186, 136},
                                   {188, 200},
                                   {186, 260},
                                   {188, 320},
                                   {180, 378},
                                   {158, 416},
                                   {110, 432}},
                                  110));
  d.detail = [](QPainter& p, const Design& design) {
    const QPainterPath& body = design.body;
    QPainterPathStroker inset;
    inset.setWidth(16);
    const QPainterPath margin = inset.createStroke(body);
    const qreal r = 6.2;
    const qreal dx = r * std::sqrt(3.0) + 2.2;
    const qreal dy = r * 1.5 + 1.9;
    p.save();
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 14; ++row) {
      const qreal y = 286 + row * dy;
      const qreal shift = (row % 2) ? dx / 2 : 0;
      for (int col = -6; col <= 6; ++col) {
        const QPointF c(110 + shift + col * dx, y);
        QPolygonF hex;
        for (int k = 0; k < 6; ++k) {
          const qreal a = M_PI / 6 + k * M_PI / 3;
          hex << c + QPointF(r * std::cos(a), r * std::sin(a));
        }
        if (!body.contains(hex.boundingRect()) || margin.intersects(hex.boundingRect())) continue;
        // Holes near the middle show the cyan light under the shell; the rest are dark.
        const qreal glow = std::max(0.0, 1.0 - std::hypot(c.x() - 110, c.y() - 340) / 60);
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(0x40, 0xc4, 0xdd, static_cast<int>(40 + 170 * glow)));
        g.setColorAt(1, QColor(0x05, 0x06, 0x08));
        p.setBrush(g);
        p.drawPolygon(hex);
      }
    }
    p.restore();
  };
  return d;
}

// K49: the long shell of K48's buttons with a narrow tail, rubber grips on the flanks and a light bar.
Design K49() {
  Design d{"K49", {}, 246, 256, {}};
  d.body = SmoothOutline({{110, 50},  {146, 56},  {172, 80},  {188, 130}, {192, 190}, {196, 250}, {200, 300},
                          {194, 350}, {172, 396}, {140, 428}, {110, 442}, {80, 428},  {52, 396},  {34, 350},
                          {34, 300},  {38, 256},  {36, 200},  {34, 130},  {48, 80},   {74, 56}});
  d.detail = [](QPainter& p, const Design& design) {
    const QPainterPath& body = design.body;
    p.save();
    p.setClipPath(body);
    for (const qreal side : {-1.0, 1.0}) {
      const qreal edge = side < 0 ? 36 : 196;
      QPainterPath grip;
      grip.addRoundedRect(QRectF(side < 0 ? edge : edge - 22, 284, 22, 80), 8, 8);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x0d, 0x0f, 0x12, 200));
      p.drawPath(grip);
      p.setClipPath(grip.intersected(body));
      p.setPen(QPen(QColor(255, 255, 255, 20), 1.2));
      for (int i = -4; i < 16; ++i) {
        const qreal y = 284 + i * 6;
        p.drawLine(QPointF(edge - 30, y + side * 12), QPointF(edge + 30, y - side * 12));
      }
      p.setClipPath(body);
    }
    p.restore();
    QPainterPath bar;
    bar.moveTo(80, 392);
    bar.quadTo(110, 408, 140, 392);
    DrawLightStrip(p, bar, 2.6);
    DrawLogoRing(p, QPointF(110, 340), 8);
  };
  return d;
}

// K410: the tilted right-hand ergonomic shell with a thumb ledge and a light along its right flank.
Design K410() {
  Design d{"K410", {}, 268, 284, {}};
  d.body =
      SmoothOutline({{120, 64},  {152, 62},  {182, 78},  {202, 114}, {212, 166}, {214, 226}, {210, 292}, {204, 352},
                     {188, 400}, {160, 430}, {126, 440}, {92, 432},  {62, 410},  {40, 378},  {32, 344},  {40, 318},
                     {58, 298},  {66, 272},  {60, 232},  {56, 196},  {62, 146},  {76, 104},  {94, 76}});
  d.detail = [](QPainter& p, const Design& design) {
    const QPainterPath& body = design.body;
    // The thumb ledge: a shelf line and a ribbed rest.
    p.save();
    p.setClipPath(body);
    QPainterPath shelf;
    shelf.moveTo(70, 300);
    shelf.cubicTo(52, 322, 52, 360, 72, 392);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kSeam, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(shelf);
    p.setPen(QPen(kSeamLight, 1));
    p.drawPath(shelf.translated(1.5, 0));
    p.setPen(QPen(QColor(255, 255, 255, 18), 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 7; ++i) {
      const qreal y = 318 + i * 9;
      p.drawLine(QPointF(40, y), QPointF(54, y + 3));
    }
    p.restore();
    QPainterPath flank;
    flank.moveTo(200, 160);
    flank.cubicTo(208, 230, 206, 320, 186, 384);
    DrawLightStrip(p, flank, 2);
    DrawLogoRing(p, QPointF(134, 360), 10);
  };
  return d;
}

// The wheel in its slot along the wheel's axis (from the top of the forward spot to the bottom of the
// backward spot): ribbed rubber with a cyan rim.
void DrawWheel(QPainter& p, const mousepage::HotSpots& s) {
  const QPointF top(Centre(s[mousepage::kWheelForward]).x(), s[mousepage::kWheelForward].top);
  const QPointF bottom(Centre(s[mousepage::kWheelBackward]).x(), s[mousepage::kWheelBackward].bottom);
  const QLineF axis(top, bottom);
  const qreal length = axis.length();
  p.save();
  // Drawn upright about the axis' middle, then turned onto the axis (tilted wheels lean this way).
  p.translate(axis.center());
  p.rotate(std::atan2(-(bottom.x() - top.x()), bottom.y() - top.y()) * 180 / M_PI);
  const QRectF slot(-9, -length / 2 + 1, 18, length - 2);
  DrawWell(p, slot, 8);
  const QRectF wheel(-5.5, -length / 2 + 5, 11, length - 10);
  // Across the wheel: a cylinder, light in the middle.
  QLinearGradient across(wheel.topLeft(), wheel.topRight());
  across.setColorAt(0, QColor(0x12, 0x14, 0x18));
  across.setColorAt(0.5, QColor(0x4a, 0x52, 0x5c));
  across.setColorAt(1, QColor(0x12, 0x14, 0x18));
  p.setPen(Qt::NoPen);
  p.setBrush(across);
  p.drawRoundedRect(wheel, 5, 5);
  // The ribs, fading towards the ends where the wheel turns away.
  for (qreal y = wheel.top() + 4; y < wheel.bottom() - 3; y += 3.5) {
    const qreal fade = 1.0 - std::abs(y) / (length / 2);
    p.setPen(QPen(QColor(0, 0, 0, static_cast<int>(60 + 120 * fade)), 1.2));
    p.drawLine(QPointF(wheel.left() + 1.5, y), QPointF(wheel.right() - 1.5, y));
  }
  p.setPen(QPen(color::kAccent, 1.1));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(wheel.left() - 1.5, wheel.top() + 5), QPointF(wheel.left() - 1.5, wheel.bottom() - 5));
  p.drawLine(QPointF(wheel.right() + 1.5, wheel.top() + 5), QPointF(wheel.right() + 1.5, wheel.bottom() - 5));
  p.restore();
}

void DrawDpiButton(QPainter& p, const Rect& r) {
  const QRectF spot(r.left, r.top, r.right - r.left, r.bottom - r.top);
  const QRectF button = QRectF(spot.center().x() - 7, spot.top() + 3, 14, spot.height() - 6);
  DrawDarkButton(p, button, State::kNormal, 4);
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color::kAccent);
  const qreal cx = button.center().x();
  for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(cx, button.top() + 5 + i * (button.height() - 10) / 2), 1.4, 1.4);
  p.restore();
}

void DrawSideButton(QPainter& p, const Rect& r) {
  const QPointF c = Centre(r);
  p.save();
  p.translate(c);
  p.rotate(-8);
  const QRectF pill(-6.5, -(r.bottom - r.top) / 2.0 + 1.5, 13, (r.bottom - r.top) - 3);
  // Darker than the shell and edged, so the small keys stand out on the flank.
  QLinearGradient face(pill.topLeft(), pill.topRight());
  face.setColorAt(0, QColor(0x0c, 0x0e, 0x11));
  face.setColorAt(1, QColor(0x22, 0x27, 0x2e));
  p.setPen(QPen(QColor(0x55, 0x5f, 0x6b), 1));
  p.setBrush(face);
  p.drawRoundedRect(pill, 6.5, 6.5);
  p.setPen(QPen(QColor(0x40, 0xc4, 0xdd, 170), 1.2));
  p.drawLine(QPointF(-3.5, pill.top() + 5), QPointF(-3.5, pill.bottom() - 5));
  p.restore();
}

// The finger rest of a main button: a shallow dimple.
void DrawFingerRest(QPainter& p, const Rect& r) {
  const QRectF spot(r.left, r.top, r.right - r.left, r.bottom - r.top);
  const QRectF dimple = spot.adjusted(3, 3, -3, -3);
  QRadialGradient g(dimple.center() + QPointF(0, 2), dimple.width() / 2);
  g.setColorAt(0, QColor(0, 0, 0, 70));
  g.setColorAt(1, QColor(0, 0, 0, 0));
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(dimple);
  p.setPen(QPen(QColor(255, 255, 255, 26), 1));
  p.setBrush(Qt::NoBrush);
  p.drawArc(dimple, 200 * 16, 140 * 16);
  p.restore();
}

// A middle button that stands apart from the wheel (K410): a small round key.
void DrawMiddleKey(QPainter& p, const Rect& r) {
  const QPointF c = Centre(r);
  const qreal radius = std::min(r.right - r.left, r.bottom - r.top) / 2.0 - 2;
  QPainterPath key;
  key.addEllipse(c, radius, radius);
  DrawDarkFace(p, key, State::kNormal);
  p.save();
  p.setPen(QPen(color::kAccent, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, radius - 3.5, radius - 3.5);
  p.restore();
}

// Lights one hot spot: an accent edge over a lighter surface (over), an accent fill (down).
void DrawSpotState(QPainter& p, const Rect& r, State state) {
  if (state == State::kNormal) return;
  const QRectF spot = QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top).adjusted(1, 1, -1, -1);
  const qreal radius = std::min(spot.width(), spot.height()) / 3;
  p.save();
  if (state == State::kOver) {
    p.setPen(QPen(color::kAccent, 1.5));
    p.setBrush(QColor(0x9c, 0xe4, 0xf2, 42));
  } else {
    QLinearGradient g(spot.topLeft(), spot.bottomLeft());
    g.setColorAt(0, QColor(0x5f, 0xd6, 0xec, 225));
    g.setColorAt(1, QColor(0x2a, 0xa9, 0xd6, 225));
    p.setPen(QPen(QColor(0x8c, 0xe6, 0xf5), 1));
    p.setBrush(g);
  }
  p.drawRoundedRect(spot.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.restore();
}

QImage MousePicture(const Design& d, State state) {
  const mousepage::HotSpots& s = SpotsOf(d.model);
  QImage image = NewImage(ToQSize(mousepage::kSize));
  QPainter p(&image);
  Prepare(p);
  // The page area's own surface, with a faint cool light behind the mouse.
  FillVertical(p, image.rect(), QColor(0x14, 0x16, 0x1a), QColor(0x11, 0x13, 0x16));
  QRadialGradient backlight(QPointF(113, 240), 190);
  backlight.setColorAt(0, QColor(0x40, 0xc4, 0xdd, 22));
  backlight.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 0));
  p.fillRect(image.rect(), backlight);

  // A soft shadow under the shell.
  p.save();
  p.setPen(Qt::NoPen);
  for (int i = 6; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, 18));
    QPainterPathStroker grow;
    grow.setWidth(i * 3);
    p.drawPath(d.body.translated(0, 5).united(grow.createStroke(d.body.translated(0, 5))));
  }
  p.restore();

  // The palm, then the button shells in front of the seam, a little lighter.
  QLinearGradient palm(0, 50, 0, 440);
  palm.setColorAt(0, kPalmTop);
  palm.setColorAt(1, kPalmBottom);
  p.setPen(Qt::NoPen);
  p.setBrush(palm);
  p.drawPath(d.body);
  const QPainterPath palmArea = PalmOf(d);
  const QPainterPath shells = d.body.subtracted(palmArea);
  QLinearGradient shell(0, 50, 0, d.seamMiddle);
  shell.setColorAt(0, kShellTop);
  shell.setColorAt(1, kShellBottom);
  p.setBrush(shell);
  p.drawPath(shells);
  // A sheen down the middle of the shell.
  QRadialGradient sheen(QPointF(d.body.boundingRect().center().x(), 150), 120);
  sheen.setColorAt(0, QColor(255, 255, 255, 20));
  sheen.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(sheen);
  p.drawPath(d.body);

  d.detail(p, d);

  // The seam behind the buttons and the split between them, which runs through the wheel channel.
  p.save();
  p.setClipPath(d.body);
  p.setBrush(Qt::NoBrush);
  const QPainterPath seam = SeamOf(d);
  p.setPen(QPen(kSeam, 2));
  p.drawPath(seam);
  p.setPen(QPen(kSeamLight, 1));
  p.drawPath(seam.translated(0, 1.6));

  const QPointF wheelTop(Centre(s[mousepage::kWheelForward]).x(), s[mousepage::kWheelForward].top);
  const QPointF dpiBottom(Centre(s[mousepage::kDpi]).x(), s[mousepage::kDpi].bottom);
  const QLineF axis(wheelTop, dpiBottom);
  const QPointF dir = (axis.p2() - axis.p1()) / axis.length();
  p.setPen(QPen(kSeam, 1.8));
  p.drawLine(wheelTop - dir * 200, wheelTop);
  p.setPen(QPen(kSeamLight, 1));
  p.drawLine(wheelTop - dir * 200 + QPointF(1.4, 0), wheelTop + QPointF(1.4, 0));
  // Behind the DPI button the split runs only as far as the seam.
  p.setClipPath(shells);
  p.setPen(QPen(kSeam, 1.8));
  p.drawLine(dpiBottom, dpiBottom + dir * 200);
  p.restore();

  // The channel that holds the wheel and the DPI button.
  QPainterPath spine;
  spine.moveTo(wheelTop + dir * 2);
  spine.lineTo(dpiBottom - dir * 2);
  QPainterPathStroker channelShape;
  channelShape.setWidth(24);
  channelShape.setCapStyle(Qt::RoundCap);
  const QPainterPath channel = channelShape.createStroke(spine);
  p.save();
  p.setPen(QPen(color::kHairline, 1));
  p.setBrush(QColor(0x0e, 0x10, 0x14));
  p.drawPath(channel);
  p.restore();

  DrawWheel(p, s);
  DrawDpiButton(p, s[mousepage::kDpi]);
  DrawSideButton(p, s[mousepage::kForward]);
  DrawSideButton(p, s[mousepage::kBack]);
  DrawFingerRest(p, s[mousepage::kLeft]);
  DrawFingerRest(p, s[mousepage::kRight]);
  // A middle spot off the wheel's axis is a key of its own.
  const QLineF wheelAxis(wheelTop,
                         QPointF(Centre(s[mousepage::kWheelBackward]).x(), s[mousepage::kWheelBackward].bottom));
  const QPointF middle = Centre(s[mousepage::kMiddle]);
  const qreal t = (middle.y() - wheelAxis.y1()) / (wheelAxis.y2() - wheelAxis.y1());
  if (std::abs(middle.x() - wheelAxis.pointAt(t).x()) > 6) DrawMiddleKey(p, s[mousepage::kMiddle]);

  // The shell's hairline edge and a highlight along its front.
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x48, 0x51, 0x5c), 1));
  p.drawPath(d.body);
  p.restore();

  for (const Rect& r : s) DrawSpotState(p, r, state);
  return image;
}

SKINGEN_PAINTER(MousePictures) {
  for (const Design& d : {K41(), K42(), K45(), K46(), K48(), K49(), K410()}) {
    const QString folder = QString::fromLatin1(d.model) + QLatin1Char('/');
    out.SaveSkin(folder + QString::fromLatin1(mousepage::kPictures.normal), MousePicture(d, State::kNormal));
    out.SaveSkin(folder + QString::fromLatin1(mousepage::kPictures.over), MousePicture(d, State::kOver));
    out.SaveSkin(folder + QString::fromLatin1(mousepage::kPictures.down), MousePicture(d, State::kDown));
  }
}

}  // namespace
}  // namespace skingen
