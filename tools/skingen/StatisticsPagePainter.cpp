// The statistics page, 925 x 456 (skins/Sts_Normal.bmp, Sts_Over.bmp, Sts_Down.bmp, one face for every
// language), and its thirteen level pictures (skins/trophy/trophy<level>Down.bmp), which the page shows
// over the framed area in the middle. The page writes the counters itself, right-aligned in the dark
// slots of the number column. It cuts the reset button, the trophies and the level bar out of the
// faces: the down face holds every trophy earned and the level bar filled over its whole length, of
// which the page shows as much as the level reached.
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace stspage = orbeko::skin::stspage;
using orbeko::skin::Rect;

// The counters on the left, the level picture's frame in the middle, level and trophies on the right.
const QRect kCountersPanel(12, 12, 291, 432);
const QRect kRightPanel(613, 12, 300, 432);
// The frame lies inside the level picture's area, so that every level picture carries it too.
const QRect kLevelFrame(313, 12, 290, 432);
// The numbers' slots span the number column of every language.
constexpr int kSlotLeft = 148, kSlotRight = 268;
constexpr int kLabelLeft = 28;

// ---- Trophies.

enum class Tier { kBronze, kSilver, kGold, kCrystal };

Tier TierOf(int level) {
  return level <= 2 ? Tier::kBronze : level <= 5 ? Tier::kSilver : level <= 9 ? Tier::kGold : Tier::kCrystal;
}

const char* TierName(Tier t) {
  switch (t) {
    case Tier::kBronze:
      return "BRONZE";
    case Tier::kSilver:
      return "SILVER";
    case Tier::kGold:
      return "GOLD";
    default:
      return "CRYSTAL";
  }
}

// The four tones of a material, from its shadow to its shine.
struct Metal {
  QColor dark, mid, light, shine;
};

Metal MetalOf(Tier t) {
  switch (t) {
    case Tier::kBronze:
      return {QColor(0x5a, 0x32, 0x19), QColor(0xa0, 0x62, 0x2d), QColor(0xd9, 0x95, 0x5a), QColor(0xf6, 0xcf, 0xa6)};
    case Tier::kSilver:
      return {QColor(0x4a, 0x53, 0x5d), QColor(0x98, 0xa4, 0xb0), QColor(0xd9, 0xe1, 0xe8), QColor(0xff, 0xff, 0xff)};
    case Tier::kGold:
      return {QColor(0x6b, 0x4a, 0x0c), QColor(0xc8, 0x92, 0x1e), QColor(0xf3, 0xcd, 0x55), QColor(0xff, 0xf3, 0xbf)};
    default:
      return {QColor(0x17, 0x5a, 0x76), QColor(0x4f, 0xc0, 0xe2), QColor(0xb8, 0xf0, 0xfb), QColor(0xff, 0xff, 0xff)};
  }
}

// A trophy not yet earned: dull graphite.
const Metal kDim{QColor(0x1c, 0x20, 0x26), QColor(0x2c, 0x32, 0x3a), QColor(0x3a, 0x41, 0x4b),
                 QColor(0x47, 0x4f, 0x5a)};

// Metal across a shape: shadow at the rims, a shine left of the middle.
QLinearGradient Sheen(qreal left, qreal right, const Metal& m) {
  QLinearGradient g(left, 0, right, 0);
  g.setColorAt(0, m.dark);
  g.setColorAt(0.2, m.light);
  g.setColorAt(0.33, m.shine);
  g.setColorAt(0.48, m.light);
  g.setColorAt(0.78, m.mid);
  g.setColorAt(1, m.dark);
  return g;
}

QPainterPath StarPath(QPointF c, qreal outer, qreal inner) {
  QPainterPath star;
  for (int i = 0; i < 10; ++i) {
    const qreal a = -M_PI / 2 + i * M_PI / 5;
    const qreal r = i % 2 == 0 ? outer : inner;
    const QPointF pt = c + QPointF(r * std::cos(a), r * std::sin(a));
    if (i == 0) {
      star.moveTo(pt);
    } else {
      star.lineTo(pt);
    }
  }
  star.closeSubpath();
  return star;
}

// A cup `u` pixels to the unit: its bowl 100 units wide with its rim at `top`, 104 units tall to the
// bottom of its base. Crystal is see-through with cut facets; `emblem` puts a star on the bowl.
void DrawCup(QPainter& p, QPointF top, qreal u, const Metal& m, bool crystal, bool emblem) {
  auto at = [&](qreal x, qreal y) { return top + QPointF(x * u, y * u); };
  const qreal left = top.x() - 50 * u, right = top.x() + 50 * u;
  p.save();
  p.setBrush(Qt::NoBrush);
  QPainterPath handles;
  for (const int side : {-1, 1}) {
    handles.moveTo(at(side * 44, 9));
    handles.cubicTo(at(side * 76, 2), at(side * 76, 44), at(side * 22, 50));
  }
  p.setPen(QPen(m.dark, 9 * u, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(handles);
  p.setPen(QPen(QBrush(Sheen(top.x() - 70 * u, top.x() + 70 * u, m)), 5.5 * u, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(handles);

  QPainterPath foot;
  foot.moveTo(at(-7, 74));
  foot.lineTo(at(7, 74));
  foot.cubicTo(at(10, 82), at(24, 84), at(27, 91));
  foot.lineTo(at(-27, 91));
  foot.cubicTo(at(-24, 84), at(-10, 82), at(-7, 74));
  foot.closeSubpath();
  p.setPen(QPen(m.dark, 1));
  p.setBrush(Sheen(top.x() - 27 * u, top.x() + 27 * u, m));
  p.drawPath(foot);
  p.setBrush(Sheen(top.x() - 8 * u, top.x() + 8 * u, m));
  p.drawRect(QRectF(at(-7, 57), at(7, 75)));
  p.setBrush(Sheen(top.x() - 12 * u, top.x() + 12 * u, m));
  p.drawEllipse(QRectF(at(-12, 63), at(12, 70)));
  p.setBrush(Sheen(top.x() - 34 * u, top.x() + 34 * u, m));
  p.drawRoundedRect(QRectF(at(-34, 90), at(34, 104)), 2 * u, 2 * u);
  // The plate on the base.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  p.drawRect(QRectF(at(-18, 94), at(18, 100)));

  QPainterPath bowl;
  bowl.moveTo(at(-50, 0));
  bowl.lineTo(at(50, 0));
  bowl.cubicTo(at(50, 33), at(34, 55), at(8, 60));
  bowl.lineTo(at(-8, 60));
  bowl.cubicTo(at(-34, 55), at(-50, 33), at(-50, 0));
  bowl.closeSubpath();
  QLinearGradient body = Sheen(left, right, m);
  if (crystal) {
    // See-through: the tones thinned, the backdrop's glow showing through.
    const auto stops = body.stops();
    QGradientStops thin;
    for (auto stop : stops) {
      stop.second.setAlpha(stop.first > 0.25 && stop.first < 0.5 ? 235 : 185);
      thin << stop;
    }
    body.setStops(thin);
  }
  p.setPen(QPen(m.dark, 1));
  p.setBrush(body);
  p.drawPath(bowl);
  if (crystal) {
    p.save();
    p.setClipPath(bowl);
    p.setPen(QPen(QColor(255, 255, 255, 110), qMax(1.0, u * 0.8)));
    for (const qreal x : {-30.0, -10.0, 10.0, 30.0}) p.drawLine(at(x, 0), at(x * 0.3, 60));
    p.setPen(QPen(QColor(255, 255, 255, 70), qMax(1.0, u * 0.8)));
    p.drawLine(at(-50, 22), at(50, 22));
    p.restore();
  }
  if (emblem) {
    p.setPen(QPen(m.dark, qMax(1.0, u * 0.8)));
    p.setBrush(m.shine);
    p.drawPath(StarPath(at(0, 27), 13 * u, 5.5 * u));
  }
  // The rim: the cup's mouth seen a little from above.
  QLinearGradient inside(at(0, -5), at(0, 5));
  inside.setColorAt(0, m.dark);
  inside.setColorAt(1, m.mid);
  p.setPen(QPen(m.shine, qMax(1.0, u * 0.9)));
  p.setBrush(inside);
  p.drawEllipse(QRectF(at(-50, -5), at(50, 5)));
  p.restore();
}

// A medal of radius `r` on its ribbon, which rises 2.2 radii above the medal's middle.
void DrawMedal(QPainter& p, QPointF c, qreal r, const Metal& m, bool ribbonLit) {
  p.save();
  const QColor band = ribbonLit ? color::kAccentDeep : QColor(0x24, 0x29, 0x30);
  const QColor stripe = ribbonLit ? color::kAccent : QColor(0x33, 0x3a, 0x43);
  for (const int side : {-1, 1}) {
    QPolygonF strip;
    strip << c + QPointF(side * 0.95 * r, -2.2 * r) << c + QPointF(side * 0.15 * r, -2.2 * r)
          << c + QPointF(side * -0.35 * r, -0.6 * r) << c + QPointF(side * 0.35 * r, -0.6 * r);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(band);
    p.drawPolygon(strip);
    p.setPen(QPen(stripe, qMax(1.0, r * 0.12)));
    p.drawLine(c + QPointF(side * 0.55 * r, -2.2 * r), c + QPointF(0, -0.6 * r));
  }
  QRadialGradient disc(c - QPointF(r * 0.35, r * 0.4), r * 1.5);
  disc.setColorAt(0, m.shine);
  disc.setColorAt(0.35, m.light);
  disc.setColorAt(0.75, m.mid);
  disc.setColorAt(1, m.dark);
  p.setPen(QPen(m.dark, qMax(1.0, r * 0.05)));
  p.setBrush(disc);
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(m.dark, qMax(1.0, r * 0.06)));
  p.drawEllipse(c, r * 0.78, r * 0.78);
  p.setPen(QPen(m.shine, qMax(0.8, r * 0.03)));
  p.drawEllipse(c + QPointF(0, r * 0.03), r * 0.74, r * 0.74);
  p.setPen(QPen(m.dark, qMax(1.0, r * 0.04)));
  p.setBrush(m.light);
  p.drawPath(StarPath(c, r * 0.45, r * 0.19));
  p.restore();
}

// Two branches of leaves round `c`, from just below the middle up the sides to `reach` degrees (measured
// as on screen: 90 is straight down, 180 straight left).
void DrawLaurel(QPainter& p, QPointF c, qreal radius, qreal reach, const Metal& m) {
  p.save();
  const int leaves = 8;
  for (const int side : {-1, 1}) {
    QPainterPath stem;
    for (int i = 0; i <= leaves; ++i) {
      const qreal a = (115 + (reach - 115) * i / leaves) * M_PI / 180;
      // The left branch as the angle says, the right one mirrored.
      const QPointF pt(c.x() - side * radius * std::cos(a), c.y() + radius * std::sin(a));
      if (i == 0) {
        stem.moveTo(pt);
        continue;
      }
      stem.lineTo(pt);
      // Up the branch: the way the angle grows, mirrored on the right.
      const QPointF up(side * std::sin(a), std::cos(a));
      const qreal along = std::atan2(up.y(), up.x()) * 180 / M_PI;
      const qreal length = radius * 0.22 * (1 - 0.3 * i / leaves);
      for (const int flank : {-1, 1}) {
        p.save();
        p.translate(pt);
        p.rotate(along + flank * 38);
        QLinearGradient leaf(QPointF(0, -length * 0.2), QPointF(0, length * 0.2));
        leaf.setColorAt(0, m.light);
        leaf.setColorAt(1, m.mid);
        p.setPen(QPen(m.dark, 0.8));
        p.setBrush(leaf);
        QPainterPath shape;
        shape.moveTo(0, 0);
        shape.quadTo(length * 0.5, -length * 0.32, length, 0);
        shape.quadTo(length * 0.5, length * 0.32, 0, 0);
        p.drawPath(shape);
        p.restore();
      }
    }
    p.setPen(QPen(m.mid, qMax(1.2, radius * 0.02), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
  }
  p.restore();
}

// Soft beams from behind the trophy.
void DrawRays(QPainter& p, QPointF c, qreal length, int count, QColor tone, int alpha) {
  p.save();
  QRadialGradient fade(c, length);
  QColor near = tone, far = tone;
  near.setAlpha(alpha);
  far.setAlpha(0);
  fade.setColorAt(0, near);
  fade.setColorAt(1, far);
  p.setPen(Qt::NoPen);
  p.setBrush(fade);
  for (int i = 0; i < count; ++i) {
    const qreal a = (i + 0.5) * 2 * M_PI / count, half = M_PI / count * 0.42;
    QPolygonF beam;
    beam << c << c + QPointF(length * std::cos(a - half), length * std::sin(a - half))
         << c + QPointF(length * std::cos(a + half), length * std::sin(a + half));
    p.drawPolygon(beam);
  }
  p.restore();
}

// A four-pointed glint.
void DrawGlint(QPainter& p, QPointF c, qreal size, QColor tone) {
  p.save();
  QPainterPath glint;
  glint.moveTo(c + QPointF(0, -size));
  glint.quadTo(c, c + QPointF(size, 0));
  glint.quadTo(c, c + QPointF(0, size));
  glint.quadTo(c, c + QPointF(-size, 0));
  glint.quadTo(c, c + QPointF(0, -size));
  p.setPen(Qt::NoPen);
  p.setBrush(tone);
  p.drawPath(glint);
  p.restore();
}

// The trophy of a level in the trophy places: a medal for the first two levels, a cup after.
void DrawTrophyIcon(QPainter& p, const QRect& place, int level, bool earned) {
  const Tier tier = TierOf(level);
  const Metal m = earned ? MetalOf(tier) : kDim;
  const QPointF middle(place.left() + place.width() / 2.0, place.top());
  p.save();
  p.setClipRect(place);
  if (earned) {
    QRadialGradient glow(middle + QPointF(0, 17), 22);
    QColor tone = MetalOf(tier).mid;
    tone.setAlpha(70);
    glow.setColorAt(0, tone);
    tone.setAlpha(0);
    glow.setColorAt(1, tone);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRect(place);
  }
  if (level < 2) {
    DrawMedal(p, middle + QPointF(0, 23), 9, m, earned);
  } else {
    DrawCup(p, middle + QPointF(0, 6), 0.27, m, earned && tier == Tier::kCrystal, false);
  }
  const QRect number(place.left(), place.bottom() - 14, place.width(), 15);
  DrawFittedText(p, number, QString::number(level), Font(Lang::kEnglish, 11, QFont::Bold),
                 earned ? m.light : color::kMuted);
  p.restore();
}

// ---- The level picture.

struct LevelLook {
  qreal scale;  // of the cup, or the medal's radius
  int plinths;  // steps under the trophy
  bool laurel;
  int stars;  // in an arc above the trophy
  bool rays;
  bool emblem;  // a star on the cup
};

LevelLook LookOf(int level) {
  static constexpr std::array<LevelLook, stspage::kTrophyCount> kLooks{{
      {34, 0, false, 0, false, false},
      {42, 0, true, 1, false, false},
      {1.00, 1, false, 0, false, false},
      {1.05, 1, false, 0, false, false},
      {1.10, 1, false, 1, false, false},
      {1.15, 2, true, 1, false, false},
      {1.18, 2, false, 1, false, true},
      {1.22, 2, true, 2, false, true},
      {1.26, 2, true, 3, true, true},
      {1.30, 3, true, 3, true, true},
      {1.33, 3, true, 3, true, true},
      {1.37, 3, true, 4, true, true},
      {1.41, 3, true, 5, true, true},
  }};
  return kLooks[static_cast<std::size_t>(level)];
}

// The frame in the middle of the page: the same panel on the face and on every level picture.
void DrawLevelFrame(QPainter& p) {
  DrawSectionPanel(p, kLevelFrame);
}

// Draws level `level` in page coordinates inside the frame.
void DrawLevel(QPainter& p, int level) {
  const Tier tier = TierOf(level);
  const Metal m = MetalOf(tier);
  const LevelLook look = LookOf(level);
  const qreal cx = kLevelFrame.center().x() + 0.5;
  constexpr qreal kFloor = 322;  // where the trophy or its steps stand

  p.save();
  p.setClipRect(kLevelFrame.adjusted(1, 1, -1, -1));
  const QPointF heart(cx, 205);
  QRadialGradient glow(heart, 120 + level * 8);
  QColor tone = m.mid;
  tone.setAlpha(40 + level * 6);
  glow.setColorAt(0, tone);
  tone.setAlpha(0);
  glow.setColorAt(1, tone);
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawRect(kLevelFrame);
  if (look.rays) DrawRays(p, heart, 190, 18, m.light, 26 + (level - 8) * 6);

  // The steps: graphite blocks, each edged in the tier's tone.
  qreal floor = kFloor;
  for (int i = 0; i < look.plinths; ++i) {
    const qreal width = 170 - i * 26, height = 14;
    const QRectF step(cx - width / 2, floor - height, width, height);
    QLinearGradient g(step.topLeft(), step.bottomLeft());
    g.setColorAt(0, QColor(0x2c, 0x32, 0x3b));
    g.setColorAt(1, QColor(0x15, 0x18, 0x1d));
    p.setPen(QPen(QColor(0x0a, 0x0b, 0x0d), 1));
    p.setBrush(g);
    p.drawRect(step.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(m.mid, 1.2));
    p.drawLine(step.topLeft() + QPointF(1, 1), step.topRight() + QPointF(-1, 1));
    floor -= height;
  }
  // A shadow where the trophy stands.
  QRadialGradient shadow(QPointF(cx, floor), 60);
  shadow.setColorAt(0, QColor(0, 0, 0, 120));
  shadow.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shadow);
  p.drawEllipse(QPointF(cx, floor), 70, 7);

  QPointF crown;  // the trophy's top middle, where the stars arc over
  qreal span;     // half the trophy's width
  if (level < 2) {
    const qreal r = look.scale;
    const QPointF c(cx, floor - 14 - r);
    if (look.laurel) DrawLaurel(p, c, r * 1.45, 215, m);
    DrawMedal(p, c, r, m, true);
    crown = c - QPointF(0, 2.2 * r);
    span = r * 1.3;
  } else {
    const qreal u = look.scale;
    const QPointF top(cx, floor - 104 * u);
    if (look.laurel) DrawLaurel(p, top + QPointF(0, 36 * u), 74 * u, 218, m);
    DrawCup(p, top, u, m, tier == Tier::kCrystal, look.emblem);
    crown = top;
    span = 60 * u;
  }
  for (int i = 0; i < look.stars; ++i) {
    // Evenly over an arc above the trophy, the middle one highest.
    const qreal t = look.stars == 1 ? 0 : (i / qreal(look.stars - 1)) * 2 - 1;
    const QPointF at(cx + t * span * 0.62, crown.y() - 30 + std::abs(t) * 9);
    const qreal size = 9 - std::abs(t) * 2.5;
    p.setPen(QPen(m.dark, 1));
    p.setBrush(m.light);
    p.drawPath(StarPath(at, size, size * 0.42));
  }
  if (tier == Tier::kCrystal || level >= 8) {
    const std::array<QPointF, 6> spots{QPointF(-70, -60), QPointF(66, -30),   QPointF(-58, 40),
                                       QPointF(80, 50),   QPointF(-95, -112), QPointF(92, -120)};
    const int glints = tier == Tier::kCrystal ? 6 : 3;
    for (int i = 0; i < glints; ++i) {
      DrawGlint(p, heart + spots[static_cast<std::size_t>(i)], 3 + (i % 3) * 1.5, QColor(255, 255, 255, 200));
    }
  }

  // The tier above, the level below: "LEVEL" spaced out over a large figure in the tier's metal.
  QFont small = Font(Lang::kEnglish, 13, QFont::DemiBold);
  small.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(small);
  p.setPen(m.light);
  p.drawText(QRectF(kLevelFrame.left(), 34, kLevelFrame.width(), 20), Qt::AlignCenter,
             QString::fromLatin1(TierName(tier)));
  p.setPen(QPen(m.mid, 1));
  p.drawLine(QPointF(cx - 40, 60.5), QPointF(cx + 40, 60.5));
  p.setPen(color::kChooser);
  p.drawText(QRectF(kLevelFrame.left(), 338, kLevelFrame.width(), 20), Qt::AlignCenter, QStringLiteral("LEVEL"));
  QPainterPath figure;
  QFont big = Font(Lang::kEnglish, 64, QFont::Black);
  const QString digits = QString::number(level);
  const qreal width = QFontMetricsF(big).horizontalAdvance(digits);
  figure.addText(QPointF(cx - width / 2, 420), big, digits);
  QLinearGradient metal(0, 372, 0, 420);
  metal.setColorAt(0, m.shine);
  metal.setColorAt(0.45, m.light);
  metal.setColorAt(1, m.mid);
  p.setPen(QPen(m.dark, 1.2));
  p.setBrush(metal);
  p.drawPath(figure);
  p.restore();
}

QImage LevelPicture(int level) {
  const QRect area = ToQRect(stspage::kLevelPicture);
  QImage image = NewImage(area.size());
  QPainter p(&image);
  Prepare(p);
  // Drawn in page coordinates, so the backdrop continues the face's around it.
  p.translate(-area.topLeft());
  DrawPageBackdrop(p, QRect(QPoint(0, 0), ToQSize(stspage::kSize)), QPointF(stspage::kSize.width / 2.0, 0), 480);
  DrawLevelFrame(p);
  DrawLevel(p, level);
  return image;
}

// ---- The face.

void DrawRowLabel(QPainter& p, int row, const char* text, bool total) {
  const auto& r = stspage::kRows[static_cast<std::size_t>(row)];
  const QRect where(kLabelLeft, r[0] - 2, kSlotLeft - 8 - kLabelLeft, r[1] - r[0] + 4);
  DrawFittedText(p, where, QString::fromUtf8(text), Font(Lang::kEnglish, 13, total ? QFont::Bold : QFont::Normal),
                 total ? color::kFigure : color::kCaption, Qt::AlignLeft | Qt::AlignVCenter);
}

void DrawCounters(QPainter& p) {
  DrawSectionPanel(p, kCountersPanel);
  const auto& rows = stspage::kRows;
  // A title over each group, a slot for every number, and a hairline over each group's total.
  const std::array<std::pair<int, const char*>, 3> titles{{{0, "Clicks"}, {4, "Wheel"}, {7, "Travel"}}};
  for (const auto& [row, title] : titles) {
    const int top = rows[static_cast<std::size_t>(row)][0];
    DrawSectionTitle(p, Lang::kEnglish, QRect(kLabelLeft - 4, top - 36, kSlotRight - kLabelLeft, 26), top - 23,
                     QString::fromLatin1(title));
  }
  for (const auto& r : rows) DrawWell(p, QRectF(kSlotLeft, r[0] - 1, kSlotRight - kSlotLeft, r[1] - r[0] + 2), 3);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairlineLight);
  for (const int total : {3, 6}) {
    const int y = (rows[static_cast<std::size_t>(total) - 1][1] + rows[static_cast<std::size_t>(total)][0]) / 2;
    p.drawLine(kLabelLeft, y, kSlotRight - 1, y);
  }
  p.restore();
  DrawRowLabel(p, 0, "Left button", false);
  DrawRowLabel(p, 1, "Middle button", false);
  DrawRowLabel(p, 2, "Right button", false);
  DrawRowLabel(p, 3, "Clicks in all", true);
  DrawRowLabel(p, 4, "Wheel forward", false);
  DrawRowLabel(p, 5, "Wheel backward", false);
  DrawRowLabel(p, 6, "Wheel in all", true);
  DrawRowLabel(p, 7, "Pointer travel", true);
  // The travel's unit under its label: the column is too narrow to hold both on one line.
  const auto& travel = rows[7];
  DrawFittedText(p, QRect(kLabelLeft, travel[1] + 2, kSlotLeft - 8 - kLabelLeft, 16), QString::fromUtf8("(×10,000 px)"),
                 Font(Lang::kEnglish, 11), color::kMuted, Qt::AlignLeft | Qt::AlignVCenter);
}

// The level bar's track, one pixel outside the area the page fills from the down face.
QRect LevelTrack() {
  return QRect(stspage::kLevelBarLeft - 1, stspage::kLevelBarTop - 1, stspage::kLevelBarFull + 2,
               stspage::kLevelBarBottom - stspage::kLevelBarTop + 2);
}

QRect LevelFill() {
  return QRect(stspage::kLevelBarLeft, stspage::kLevelBarTop, stspage::kLevelBarFull,
               stspage::kLevelBarBottom - stspage::kLevelBarTop);
}

void DrawLevelBar(QPainter& p, State state) {
  const QRect track = LevelTrack(), fill = LevelFill();
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairlineLight);
  p.setBrush(Qt::NoBrush);
  p.drawRect(track.adjusted(0, 0, -1, -1));
  if (state == State::kDown) {
    QLinearGradient along(fill.topLeft(), fill.topRight());
    along.setColorAt(0, color::kAccentDeep);
    along.setColorAt(1, color::kAccent);
    p.fillRect(fill, along);
    // A light along the top and a shade along the bottom give the bar its round.
    p.fillRect(QRect(fill.left(), fill.top() + 1, fill.width(), 2), QColor(255, 255, 255, 70));
    p.fillRect(QRect(fill.left(), fill.bottom() - 2, fill.width(), 3), QColor(0, 0, 0, 60));
  } else {
    FillVertical(p, fill, QColor(0x05, 0x06, 0x08), QColor(0x0d, 0x0f, 0x12));
  }
  p.restore();
}

void DrawReset(QPainter& p, State state) {
  const QRect r = ToQRect(stspage::kReset);
  DrawDarkButton(p, r, state, 4);
  DrawFittedText(p, r.adjusted(4, 0, -4, 0), QStringLiteral("Reset"), Font(Lang::kEnglish, 14, QFont::DemiBold),
                 DarkCaption(state));
}

QImage Face(State state) {
  QImage image = NewImage(ToQSize(stspage::kSize));
  QPainter p(&image);
  Prepare(p);
  const QRect all(QPoint(0, 0), ToQSize(stspage::kSize));
  DrawPageBackdrop(p, all, QPointF(all.width() / 2.0, 0), 480);
  DrawCounters(p);
  DrawLevelFrame(p);
  // An empty stage until the page lays the level picture over it.
  QRadialGradient stage(QPointF(kLevelFrame.center().x(), 205), 130);
  stage.setColorAt(0, QColor(0x40, 0xc4, 0xdd, 14));
  stage.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 0));
  p.fillRect(kLevelFrame.adjusted(1, 1, -1, -1), stage);

  DrawSectionPanel(p, kRightPanel);
  const int barLeft = stspage::kLevelBarLeft;
  DrawSectionTitle(p, Lang::kEnglish, QRect(barLeft, 28, 200, 24), 40, QStringLiteral("Level"));
  const Rect first = stspage::TrophyRect(0);
  DrawSectionTitle(p, Lang::kEnglish, QRect(barLeft, first.top - 34, 200, 24), first.top - 22,
                   QStringLiteral("Trophies"));
  DrawLevelBar(p, state == State::kDown ? State::kDown : State::kNormal);
  for (int i = 0; i < stspage::kTrophyCount; ++i) {
    DrawTrophyIcon(p, ToQRect(stspage::TrophyRect(i)), i, state == State::kDown);
  }
  DrawReset(p, state);
  return image;
}

SKINGEN_PAINTER(StatisticsPageFaces) {
  out.SaveSkin(QString::fromLatin1(stspage::kPictures.normal), Face(State::kNormal));
  out.SaveSkin(QString::fromLatin1(stspage::kPictures.over), Face(State::kOver));
  out.SaveSkin(QString::fromLatin1(stspage::kPictures.down), Face(State::kDown));
  for (int level = 0; level < stspage::kTrophyCount; ++level) {
    out.SaveSkin(QString::fromLatin1(stspage::kLevelPictureFormat).arg(level), LevelPicture(level));
  }
}

}  // namespace
}  // namespace skingen
