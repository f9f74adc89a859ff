// The button settings page, 700 x 456: once with English and once with Chinese words, each in the three
// states (160..162 Chinese, 163..165 English: down, normal, over). Option labels, the DPI and rate
// figures and the button names live here; the section captions are the language file's, drawn by the
// page after the accent bar each caption has here. Every control is drawn in the picture's state at its
// own rectangle and the rest is the same in all three, because the page cuts each control out of the
// pictures.
#include <QFontMetrics>
#include <QLinearGradient>
#include <QRadialGradient>
#include <array>
#include <string>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace mainset = orbeko::skin::mainset;
using orbeko::skin::Quad;
using orbeko::skin::Rect;

struct Words {
  const char* slow;
  const char* fast;
  const char* low;
  const char* high;
  const char* precision;
  const char* lines;
  const char* screen;
  std::array<const char*, mainset::kTabCount> tabs;
};

const Words kEnglish{"Slow",
                     "Fast",
                     "Low",
                     "High",
                     "Enhance pointer precision",
                     "Scroll the following number of lines",
                     "Scroll one screen per wheel step",
                     {"Left", "Middle", "Right", "Forward", "Back", "Wheel up", "Wheel down", "DPI"}};
const Words kChinese{"慢",
                     "快",
                     "低",
                     "高",
                     "提高指针精确度",
                     "一次滚动下列行数",
                     "一次滚动一个屏幕",
                     {"左键", "中键", "右键", "前进键", "后退键", "滚轮上", "滚轮下", "DPI键"}};

// The rail the button tabs stand on.
constexpr int kRailTop = 443;

// The accent bar that starts a section title, at the left of the caption's area; the page writes the
// title after it.
void DrawCaptionBar(QPainter& p, const Rect& area) {
  const QRect r = ToQRect(area);
  QLinearGradient bar(QPointF(0, r.center().y() - 7), QPointF(0, r.center().y() + 7));
  bar.setColorAt(0, color::kAccent);
  bar.setColorAt(1, color::kAccentDeep);
  p.fillRect(QRectF(r.left(), r.center().y() - 7, 3, 15), bar);
}

// A label left or right of a control's rectangle, vertically centred on it: outside every control.
void DrawSideLabel(QPainter& p, Lang lang, const Rect& control, const char* text, bool before) {
  const QRect c = ToQRect(control);
  const int gap = 8, width = 48;
  const QRect r = before ? QRect(c.left() - gap - width, c.top() - 4, width, c.height() + 8)
                         : QRect(c.right() + 1 + gap, c.top() - 4, width, c.height() + 8);
  DrawFittedText(p, r, QString::fromUtf8(text), Font(lang, 13), color::kMuted,
                 (before ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

// The label of a check box or option from `left` on. It turns white when hovered, but only within the
// control, since the windows cut the hover look at the control's rectangle. A label longer than its
// control (the English precision label) keeps one colour, so it never shows half lit.
void DrawOptionLabel(QPainter& p, Lang lang, const QRect& control, int left, const char* text, State state) {
  const QString words = QString::fromUtf8(text);
  const QFont font = Font(lang, 13);
  const QRect r(left, control.top() - 3, 400, control.height() + 6);
  const bool fits = left + QFontMetrics(font).horizontalAdvance(words) <= control.right() + 1;
  p.save();
  p.setFont(font);
  p.setPen(color::kCaption);
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, words);
  if (state == State::kOver && fits) {
    p.setClipRect(control);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, words);
  }
  p.restore();
}

// A round option at the left of its control with its label after it.
void DrawRadioOption(QPainter& p, Lang lang, const Rect& control, const char* text, State state) {
  const QRect r = ToQRect(control);
  const qreal d = 12;
  DrawRadio(p, QRectF(r.left(), r.top() + (r.height() - d) / 2, d, d), d, state);
  DrawOptionLabel(p, lang, r, r.left() + qRound(d) + 6, text, state);
}

void DrawDpiRow(QPainter& p, State state) {
  // A scale under the levels, one tick below each, so the row reads as one ladder from low to high.
  const QRect first = ToQRect(mainset::kDpiButtons.front());
  const QRect last = ToQRect(mainset::kDpiButtons.back());
  const qreal y = first.bottom() + 9.5;
  p.save();
  p.setPen(QPen(color::kHairline, 1));
  p.drawLine(QPointF(first.center().x(), y), QPointF(last.center().x() + 1, y));
  for (const Rect& b : mainset::kDpiButtons) {
    const qreal x = (b.left + b.right) / 2.0;
    p.drawLine(QPointF(x, y - 3), QPointF(x, y));
  }
  p.restore();
  DrawFittedText(p, QRect(last.right() + 10, first.top() - 2, 40, first.height() + 4), QStringLiteral("DPI"),
                 Font(Lang::kEnglish, 12, QFont::DemiBold), color::kMuted, Qt::AlignLeft | Qt::AlignVCenter);

  for (std::size_t i = 0; i < mainset::kDpiButtons.size(); ++i) {
    const QRect r = ToQRect(mainset::kDpiButtons[i]);
    DrawDarkButton(p, r, state, r.height() / 2.0);
    DrawFittedText(p, r.adjusted(2, 0, -2, 0), QString::number(orbeko::kDpiSteps[i]),
                   Font(Lang::kEnglish, 11, QFont::DemiBold), DarkCaption(state));
  }
}

// The groove the slider's thumb runs along; the thumb sits at the bottom of the slider, so the groove is
// centred on the thumb's middle.
void DrawSliderTrack(QPainter& p, const Rect& slider) {
  const QRect r = ToQRect(slider);
  const int thumb = orbeko::skin::slider::kThumbSize.height;
  const qreal middle = r.bottom() + 1 - thumb / 2.0;
  const QRectF groove(r.left() + 1, middle - 2.5, r.width() - 2, 5);
  p.save();
  p.setPen(QPen(color::kHairlineLight, 1));
  p.setBrush(color::kWell);
  p.drawRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.restore();
  QLinearGradient g(groove.topLeft(), groove.topRight());
  g.setColorAt(0, QColor(0x15, 0x8c, 0xb9, 60));
  g.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 160));
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRect(groove.adjusted(2, 2, -2, -2));
  p.restore();
}

void DrawPointerSection(QPainter& p, Lang lang, const Words& w, State state) {
  DrawSliderTrack(p, mainset::kSpeedSlider);
  DrawSideLabel(p, lang, mainset::kSpeedSlider, w.slow, true);
  DrawSideLabel(p, lang, mainset::kSpeedSlider, w.fast, false);

  const QRect r = ToQRect(mainset::kPrecision);
  const qreal box = 13;
  DrawCheckBox(p, QRectF(r.left(), r.top() + (r.height() - box) / 2, box, box), state);
  DrawOptionLabel(p, lang, r, r.left() + qRound(box) + 7, w.precision, state);
}

void DrawSensorSection(QPainter& p, Lang lang, const Words& w) {
  DrawSliderTrack(p, mainset::kHeightSlider);
  DrawSideLabel(p, lang, mainset::kHeightSlider, w.low, true);
  DrawSideLabel(p, lang, mainset::kHeightSlider, w.high, false);
}

void DrawRateSection(QPainter& p, Lang lang, State state) {
  for (std::size_t i = 0; i < mainset::kRates.size(); ++i) {
    const std::string figure = std::to_string(orbeko::ReportsPerSecond(orbeko::kReportIntervals[i]));
    DrawRadioOption(p, lang, mainset::kRates[i], figure.c_str(), state);
  }
  const QRect last = ToQRect(mainset::kRates.back());
  DrawFittedText(p, QRect(last.right() + 7, last.top() - 2, 30, last.height() + 4), QStringLiteral("Hz"),
                 Font(Lang::kEnglish, 13), color::kMuted, Qt::AlignLeft | Qt::AlignVCenter);
}

void DrawWheelSection(QPainter& p, Lang lang, const Words& w, State state) {
  const bool chinese = lang == Lang::kChinese;
  // The lines box first: on the English face the screen option's rectangle reaches into its last rows,
  // and the option draws nothing there.
  DrawWell(p, ToQRect(mainset::kLinesBox.For(chinese)), 2);
  DrawRadioOption(p, lang, mainset::kLinesChoice.For(chinese), w.lines, state);
  DrawRadioOption(p, lang, mainset::kScreenChoice.For(chinese), w.screen, state);
  DrawSpinButton(p, ToQRect(mainset::kLinesUp.For(chinese)), true, state);
  DrawSpinButton(p, ToQRect(mainset::kLinesDown.For(chinese)), false, state);
}

QPainterPath PathOf(const Quad& q) {
  QPainterPath path;
  path.addPolygon(ToPolygon(q));
  path.closeSubpath();
  return path;
}

// Where a tab's name goes: centred on the mean of its corners, as wide as the tab is at mid-height less
// a margin.
QRect LabelRect(const Quad& q, int margin) {
  const QRectF box = ToPolygon(q).boundingRect();
  qreal cx = 0;
  for (const auto& pt : q) cx += pt.x;
  cx /= 4;
  const qreal width = ((q[1].x - q[0].x) + (q[2].x - q[3].x)) / 2.0 - 2 * margin;
  return QRect(qRound(cx - width / 2), qRound(box.top()), qRound(width), qRound(box.height()));
}

void DrawButtonTabs(QPainter& p, Lang lang, const Words& w, State state) {
  // The rail under the tabs, as on the main window, from the first tab's left to the last one's right.
  const qreal left = orbeko::skin::BoundsOf(mainset::kTabs.front()).left;
  const qreal right = orbeko::skin::BoundsOf(mainset::kTabs.back()).right + 1;
  QLinearGradient rail(QPointF(left, 0), QPointF(right, 0));
  rail.setColorAt(0, color::kAccentDeep);
  rail.setColorAt(0.5, color::kAccent);
  rail.setColorAt(1, color::kAccentDeep);
  p.fillRect(QRectF(left, kRailTop, right - left, 2), rail);
  for (std::size_t i = 0; i < mainset::kTabs.size(); ++i) {
    const Quad& q = mainset::kTabs[i];
    DrawDarkFace(p, PathOf(q), state);
    // Two-word names may take two lines; the tabs are narrow but tall enough for them.
    DrawFittedText(p, LabelRect(q, 7), QString::fromUtf8(w.tabs[i]), Font(lang, 13, QFont::DemiBold),
                   DarkCaption(state), Qt::AlignCenter | Qt::TextWordWrap);
  }
}

QImage Face(Lang lang, State state) {
  const Words& w = lang == Lang::kChinese ? kChinese : kEnglish;
  QImage image = NewImage(ToQSize(mainset::kSize));
  QPainter p(&image);
  Prepare(p);
  DrawPageBackdrop(p, QRect(QPoint(0, 0), ToQSize(mainset::kSize)), QPointF(350, 0), 360);
  // Each panel encloses its caption and controls with room to spare; the tabs and the buttons caption
  // stay outside, on the rail along the bottom.
  for (const Rect& panel : mainset::kPanels) DrawSectionPanel(p, ToQRect(panel));
  for (const Rect& caption : mainset::kCaptions) DrawCaptionBar(p, caption);
  DrawDpiRow(p, state);
  DrawPointerSection(p, lang, w, state);
  DrawSensorSection(p, lang, w);
  DrawRateSection(p, lang, state);
  DrawWheelSection(p, lang, w, state);
  DrawButtonTabs(p, lang, w, state);
  return image;
}

SKINGEN_PAINTER(ButtonSettingsFaces) {
  for (const Lang lang : kLangs) {
    const orbeko::skin::ResourceTriple& ids = lang == Lang::kChinese ? mainset::kChineseFace : mainset::kEnglishFace;
    out.SaveBitmap(ids.normal, Face(lang, State::kNormal));
    out.SaveBitmap(ids.over, Face(lang, State::kOver));
    out.SaveBitmap(ids.down, Face(lang, State::kDown));
  }
}

}  // namespace
}  // namespace skingen
