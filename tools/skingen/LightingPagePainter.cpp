// The lighting page, 925 x 456: four sets of three faces (English and Chinese words, each with its own
// layout, and both again for the K42, which has no body light and so shows that row empty). The page
// cuts each control out of the faces at its rectangle: the mode options, the body light options and
// the swatches change with the state, everything else (titles, slider grooves, the colour wheel, the
// preview and the number fields) is the same in all three. The page reads the colour under the cursor
// from the wheel, so the wheel's pixels are exact hue and saturation colours with nothing over them.
#include <QFontMetrics>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace ledpage = orbeko::skin::ledpage;
using orbeko::skin::Rect;

struct Words {
  std::array<const char*, 6> captions;  // backlight, proximity, colour settings, current, presets, custom
  std::array<const char*, 5> modes;     // by mode value 1..5
  const char* speed;
  const char* slow;
  const char* fast;
  const char* brightness;
  const char* dim;
  const char* bright;
  const char* on;
  const char* off;
};

const Words kEnglishWords{
    {"Backlight", "Proximity sensing", "Colour settings", "Current colour", "Preset colours", "Custom colour"},
    {"Steady", "Breathing", "APM breathing", "Spectrum", "Off"},
    "Speed",
    "Slow",
    "Fast",
    "Brightness",
    "Dim",
    "Bright",
    "On",
    "Off"};
const Words kChineseWords{{"背光", "接近感应", "颜色设置", "当前颜色", "预设颜色", "自定义颜色"},
                          {"常亮", "呼吸", "APM呼吸", "光谱", "关闭"},
                          "速度",
                          "慢",
                          "快",
                          "亮度",
                          "暗",
                          "亮",
                          "开",
                          "关"};

// One boxed panel holds the page; hairlines split it into backlight, body light and colour, since the
// English layout puts the body light's title and the colour title right on top of each other.
const QRect kPanel(12, 12, 901, 434);
// Where the backlight rows end and where the body light row ends, by layout.
struct Splits {
  int backlight;
  int bodyLight;
};
constexpr Splits kEnglishSplits{126, 184};
constexpr Splits kChineseSplits{128, 162};
// The hairline between the preset colours and the custom colour.
constexpr int kColourDivider = 462;
// Where the labels of the speed and brightness rows start.
constexpr int kRowLabelLeftEnglish = 400, kRowLabelLeftChinese = 330;

const QColor kRowLabel{0x8f, 0x9b, 0xa6};

struct Face {
  Lang lang;
  bool k42;
  const orbeko::skin::Triple* files;
};

bool IsChinese(Lang lang) {
  return lang == Lang::kChinese;
}

qreal MiddleOf(const Rect& r) {
  return (r.top + r.bottom) / 2.0;
}

// The thumb stands on the slider's bottom edge; its middle is where the groove runs.
qreal GrooveMiddle(const Rect& slider) {
  return slider.bottom - orbeko::skin::slider::kThumbSize.height / 2.0;
}

// A slider's words: the end words just outside its rectangle, as on the button page, and the row's
// label further left.
void DrawSliderRow(QPainter& p, Lang lang, const Rect& slider, int labelLeft, const char* label, const char* low,
                   const char* high) {
  const QRect s = ToQRect(slider);
  // The words sit level with the groove, which runs along the thumb's middle.
  const int top = qRound(GrooveMiddle(slider) - 10);
  const int gap = 8, width = 48;
  const QRect before(s.left() - gap - width, top, width, 20);
  const QRect after(s.right() + 1 + gap, top, width, 20);
  DrawFittedText(p, before, QString::fromUtf8(low), Font(lang, 13), color::kMuted, Qt::AlignRight | Qt::AlignVCenter);
  DrawFittedText(p, after, QString::fromUtf8(high), Font(lang, 13), color::kMuted, Qt::AlignLeft | Qt::AlignVCenter);
  DrawFittedText(p, QRect(labelLeft, top, before.left() - 6 - labelLeft, 20), QString::fromUtf8(label),
                 Font(lang, 13, QFont::DemiBold), kRowLabel, Qt::AlignLeft | Qt::AlignVCenter);
  DrawSliderGroove(p, s, QColor(0x15, 0x8c, 0xb9, 60), QColor(0x40, 0xc4, 0xdd, 160));
}

// A preset colour: a rounded square of the colour, a light ring around it when hovered and an accent
// ring when chosen.
void DrawSwatch(QPainter& p, const QRect& r, QColor fill, State state) {
  p.save();
  const QRectF box = QRectF(r).adjusted(3, 3, -3, -3);
  p.setPen(QPen(QColor(0, 0, 0, 160), 1));
  p.setBrush(fill);
  p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  // A soft light along the top edge, kept to the border so the middle shows the colour exactly.
  p.setPen(QPen(QColor(255, 255, 255, 60), 1));
  p.drawLine(QPointF(box.left() + 3, box.top() + 1.5), QPointF(box.right() - 3, box.top() + 1.5));
  p.setBrush(Qt::NoBrush);
  if (state == State::kOver) {
    p.setPen(QPen(QColor(0xe6, 0xea, 0xee), 1.5));
    p.drawRoundedRect(QRectF(r).adjusted(1.25, 1.25, -1.25, -1.25), 4, 4);
  } else if (state == State::kDown) {
    p.setPen(QPen(color::kAccent, 2));
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
    p.setPen(QPen(QColor(0x8c, 0xe6, 0xf5), 1));
    p.drawRoundedRect(box.adjusted(-0.5, -0.5, 0.5, 0.5), 3, 3);
  }
  p.restore();
}

// The colour wheel: hue around (red to the right, turning anticlockwise), saturation from white in the
// middle to full at the rim, full value. Every pixel whose centre lies within a pixel of the ellipse
// gets its exact colour, so the page never reads the ring or the panel at the rim.
QImage WheelImage() {
  const QRect box = ToQRect(ledpage::kWheel);
  QImage wheel(box.size(), QImage::Format_ARGB32);
  wheel.fill(Qt::transparent);
  const qreal a = box.width() / 2.0, b = box.height() / 2.0;
  for (int y = 0; y < box.height(); ++y) {
    for (int x = 0; x < box.width(); ++x) {
      const qreal dx = (x + 0.5 - a) / a, dy = (y + 0.5 - b) / b;
      const qreal r = std::hypot(dx, dy);
      if (r > 1 + 1 / a) continue;
      qreal hue = std::atan2(-dy, dx) / (2 * M_PI);
      if (hue < 0) hue += 1;
      wheel.setPixelColor(x, y, QColor::fromHsvF(hue, std::min<qreal>(r, 1), 1));
    }
  }
  return wheel;
}

void DrawWheel(QPainter& p) {
  const QRectF box = ToQRect(ledpage::kWheel);
  p.save();
  // A shadow and a thin ring just outside, drawn first so nothing lies over the colours.
  QRadialGradient shade(box.center(), box.width() / 2 + 10);
  shade.setColorAt(0.85, QColor(0, 0, 0, 120));
  shade.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawEllipse(box.adjusted(-9, -9, 9, 9));
  p.setPen(QPen(color::kHairlineLight, 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(box.adjusted(-2.5, -2.5, 2.5, 2.5));
  p.restore();
  p.drawImage(box.topLeft(), WheelImage());
}

void DrawStill(QPainter& p, const Face& face, const Words& w) {
  const bool chinese = IsChinese(face.lang);
  const Splits& splits = chinese ? kChineseSplits : kEnglishSplits;
  const QRect all(QPoint(0, 0), ToQSize(ledpage::kSize));
  DrawPageBackdrop(p, all, QPointF(all.width() / 2.0, 0), 480);
  DrawSectionPanel(p, kPanel);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairline);
  for (const int y : {splits.backlight, splits.bodyLight}) p.drawLine(kPanel.left() + 8, y, kPanel.right() - 8, y);
  p.drawLine(kColourDivider, ledpage::kCaptions[5].For(chinese).top, kColourDivider, kPanel.bottom() - 14);
  p.restore();

  auto caption = [&](int i) -> QRect { return ToQRect(ledpage::kCaptions[i].For(chinese)); };
  auto text = [](const char* words) { return QString::fromUtf8(words); };
  // The backlight title stands level with the first row of modes.
  DrawSectionTitle(p, face.lang, caption(0), MiddleOf(ledpage::kModes[3].For(chinese)), text(w.captions[0]));
  if (!face.k42) {
    // Level with the on and off options where its area reaches them, else as high in its area as it goes.
    const QRect area = caption(1);
    const qreal row = MiddleOf(ledpage::kBodyOn.For(chinese));
    const qreal middle = row >= area.top() && row < area.bottom() ? row : area.top() + 8;
    DrawSectionTitle(p, face.lang, area, middle, text(w.captions[1]));
  }
  DrawSectionTitle(p, face.lang, caption(2), caption(2).center().y() + 0.5, text(w.captions[2]));
  // The smaller titles inside the colour section may run past their areas up to the control they
  // name, so that all three keep one size.
  const std::array<int, 3> reach{ledpage::kPreview.For(chinese).left, ledpage::SwatchRect(0, chinese).left,
                                 kPanel.right()};
  for (int i = 3; i < 6; ++i) {
    QRect area = caption(i);
    area.setRight(std::max(area.right(), reach[static_cast<std::size_t>(i - 3)] - 9));
    DrawSectionTitle(p, face.lang, area, caption(i).center().y() + 0.5, text(w.captions[i]), 14, color::kCaption);
  }

  const int labelLeft = chinese ? kRowLabelLeftChinese : kRowLabelLeftEnglish;
  DrawSliderRow(p, face.lang, ledpage::kSpeedSlider.For(chinese), labelLeft, w.speed, w.slow, w.fast);
  DrawSliderRow(p, face.lang, ledpage::kBrightnessSlider.For(chinese), labelLeft, w.brightness, w.dim, w.bright);

  // The preview: a framed well the page fills with the colour.
  const QRect preview = ToQRect(ledpage::kPreview.For(chinese));
  p.save();
  p.setPen(QPen(color::kHairlineLight, 1));
  p.setBrush(color::kWell);
  p.drawRoundedRect(QRectF(preview).adjusted(-2.5, -2.5, 2.5, 2.5), 3, 3);
  p.restore();

  const std::array<QColor, 3> tints{QColor(0xe0, 0x3c, 0x3c), QColor(0x3c, 0xd0, 0x5a), QColor(0x3c, 0x8c, 0xf0)};
  const std::array<const char*, 3> letters{"R", "G", "B"};
  for (std::size_t i = 0; i < 3; ++i) {
    const QRect s = ToQRect(ledpage::kColorSliders[i].For(chinese));
    QColor faint = tints[i];
    faint.setAlpha(60);
    DrawSliderGroove(p, s, faint, tints[i]);
    DrawFittedText(p, QRect(s.left() - 24, qRound(GrooveMiddle(ledpage::kColorSliders[i].For(chinese)) - 10), 16, 20),
                   QString::fromLatin1(letters[i]), Font(Lang::kEnglish, 13, QFont::Bold), tints[i].lighter(115),
                   Qt::AlignRight | Qt::AlignVCenter);
    DrawEditField(p, ToQRect(ledpage::kColorFields[i]), color::kWellSoft);
  }
  DrawWheel(p);
}

QImage Draw(const Face& face, State state) {
  const bool chinese = IsChinese(face.lang);
  const Words& w = chinese ? kChineseWords : kEnglishWords;
  QImage image = NewImage(ToQSize(ledpage::kSize));
  QPainter p(&image);
  Prepare(p);
  DrawStill(p, face, w);
  for (std::size_t i = 0; i < ledpage::kModes.size(); ++i) {
    DrawRadioChoice(p, face.lang, ToQRect(ledpage::kModes[i].For(chinese)), QString::fromUtf8(w.modes[i]), state);
  }
  if (!face.k42) {
    DrawRadioChoice(p, face.lang, ToQRect(ledpage::kBodyOn.For(chinese)), QString::fromUtf8(w.on), state);
    DrawRadioChoice(p, face.lang, ToQRect(ledpage::kBodyOff.For(chinese)), QString::fromUtf8(w.off), state);
  }
  for (int i = 0; i < ledpage::kSwatchCount; ++i) {
    const auto& c = ledpage::kSwatches[static_cast<std::size_t>(i)];
    DrawSwatch(p, ToQRect(ledpage::SwatchRect(i, chinese)), QColor(c.r, c.g, c.b), state);
  }
  return image;
}

SKINGEN_PAINTER(LightingPageFaces) {
  const Face faces[] = {{Lang::kEnglish, false, &ledpage::kEnglish},
                        {Lang::kChinese, false, &ledpage::kChinese},
                        {Lang::kEnglish, true, &ledpage::kEnglishK42},
                        {Lang::kChinese, true, &ledpage::kChineseK42}};
  for (const Face& face : faces) {
    out.SaveSkin(QString::fromLatin1(face.files->normal), Draw(face, State::kNormal));
    out.SaveSkin(QString::fromLatin1(face.files->over), Draw(face, State::kOver));
    out.SaveSkin(QString::fromLatin1(face.files->down), Draw(face, State::kDown));
  }
}

}  // namespace
}  // namespace skingen
