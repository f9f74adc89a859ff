// The main window face, 959 x 639: once with English and once with Chinese labels, each in the three
// states (154..156 Chinese, 157..159 English: normal, over, down). Tabs, profile buttons, apply,
// minimise, close and the language button sit at the main window's own geometry.
#include <QLinearGradient>
#include <QRadialGradient>
#include <array>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace mainwnd = orbeko::skin::mainwnd;
using orbeko::skin::Quad;

struct Labels {
  std::array<const char*, 5> tabs;
  const char* profile;  // followed by the number
  const char* apply;
  const char* subtitle;
};

const Labels kEnglish{{"Button Settings", "Lighting", "Macro Manager", "Statistics", "Support"},
                      "Profile ",
                      "Apply",
                      "K-Gaming Mouse Driver"};
const Labels kChinese{{"按键设置", "灯光设置", "宏管理", "数据统计", "支持"}, "配置 ", "应用", "K-Gaming 游戏鼠标驱动"};

QPainterPath PathOf(const Quad& q) {
  QPainterPath path;
  path.addPolygon(ToPolygon(q));
  path.closeSubpath();
  return path;
}

// Where a label of a slanted button goes: centred on the mean of its corners, as wide as the shape is
// at mid-height less a margin.
QRect LabelRect(const Quad& q, int margin) {
  const QRectF box = ToPolygon(q).boundingRect();
  qreal cx = 0;
  for (const auto& p : q) cx += p.x;
  cx /= 4;
  const qreal top = q[1].x - q[0].x, bottom = q[2].x - q[3].x;
  const qreal width = (top + bottom) / 2 - 2 * margin;
  return QRect(qRound(cx - width / 2), qRound(box.top()), qRound(width), qRound(box.height()));
}

void DrawBackdrop(QPainter& p) {
  const QRect all(QPoint(0, 0), ToQSize(mainwnd::kSize));
  DrawWindowSurface(p, all);
  // A faint cool glow behind the title.
  QRadialGradient glow(QPointF(480, 0), 420);
  glow.setColorAt(0, QColor(0x40, 0xc4, 0xdd, 26));
  glow.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 0));
  p.fillRect(QRect(0, 2, all.width(), 120), glow);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  // The title bar's lower edge and the bottom bar's upper edge.
  p.setPen(color::kHairline);
  p.drawLine(1, 70, all.width() - 2, 70);
  p.drawLine(1, 588, all.width() - 2, 588);
  p.restore();
}

void DrawTitle(QPainter& p, Lang lang, const Labels& labels) {
  // Wordmark: ORBEKO in heavy capitals with an accent bar before it.
  QLinearGradient bar(QPointF(0, 20), QPointF(0, 52));
  bar.setColorAt(0, color::kAccent);
  bar.setColorAt(1, color::kAccentDeep);
  p.fillRect(QRectF(24, 21, 4, 30), bar);
  QFont mark = Font(Lang::kEnglish, 26, QFont::Black);
  mark.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  p.setFont(mark);
  p.setPen(QColor(0xe6, 0xe9, 0xee));
  p.drawText(QRect(38, 14, 200, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORBEKO"));
  DrawFittedText(p, QRect(39, 46, 260, 18), QString::fromUtf8(labels.subtitle), Font(lang, 12), color::kMuted,
                 Qt::AlignLeft | Qt::AlignVCenter);

  // The slot where the program writes the device model.
  const QRectF slot = QRectF(ToQRect(mainwnd::kModelName)).adjusted(-14, -3, 14, 3);
  p.save();
  p.setPen(QPen(color::kHairline, 1));
  p.setBrush(QColor(0x0b, 0x0c, 0x0f));
  p.drawRoundedRect(slot.adjusted(0.5, 0.5, -0.5, -0.5), slot.height() / 2, slot.height() / 2);
  p.setPen(Qt::NoPen);
  p.setBrush(color::kAccent);
  p.drawEllipse(QPointF(slot.left() + 8, slot.center().y()), 2, 2);
  p.restore();
}

void DrawWindowButtons(QPainter& p, State state) {
  const QColor glyph = state == State::kDown   ? color::kPressedCaption
                       : state == State::kOver ? QColor(Qt::white)
                                               : color::kCaption;
  const QRectF min = QRectF(ToQRect(mainwnd::kMinimize)).adjusted(2, 3, -2, -3);
  const QRectF close = QRectF(ToQRect(mainwnd::kClose)).adjusted(2, 3, -2, -3);
  if (state != State::kNormal) {
    DrawDarkButton(p, min, state, 3);
    DrawDarkButton(p, close, state, 3);
  }
  DrawMinimise(p, min, 6, glyph, 1.8);
  DrawCross(p, close, 5.5, glyph, 1.8);
}

void DrawTabs(QPainter& p, Lang lang, const Labels& labels, State state) {
  // The rail the tabs stand on, joining them to the page area.
  QLinearGradient rail(QPointF(30, 0), QPointF(928, 0));
  rail.setColorAt(0, color::kAccentDeep);
  rail.setColorAt(0.5, color::kAccent);
  rail.setColorAt(1, color::kAccentDeep);
  p.fillRect(QRectF(30, 122, 898, 2), rail);
  for (std::size_t i = 0; i < mainwnd::kTabs.size(); ++i) {
    const Quad& q = mainwnd::kTabs[i];
    DrawDarkFace(p, PathOf(q), state);
    DrawFittedText(p, LabelRect(q, 14), QString::fromUtf8(labels.tabs[i]), Font(lang, 15, QFont::DemiBold),
                   DarkCaption(state));
  }
}

void DrawPageArea(QPainter& p) {
  const QRectF area = ToQRect(mainwnd::kPageArea);
  p.save();
  p.setPen(QPen(color::kHairline, 1));
  QLinearGradient g(area.topLeft(), area.bottomLeft());
  g.setColorAt(0, QColor(0x14, 0x16, 0x1a));
  g.setColorAt(1, QColor(0x11, 0x13, 0x16));
  p.setBrush(g);
  p.drawRoundedRect(area.adjusted(-0.5, -0.5, 0.5, 0.5), 3, 3);
  p.restore();
}

void DrawBottomBar(QPainter& p, Lang lang, const Labels& labels, State state) {
  // Frame of the language flag, the language button under it, and the status well.
  const QRectF flag = QRectF(ToQRect(mainwnd::kLanguageFlag)).adjusted(-1.5, -1.5, 1.5, 1.5);
  p.save();
  p.setPen(QPen(color::kHairline, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(flag, 2, 2);
  p.restore();

  const QRectF lang_button = ToQRect(mainwnd::kLanguageButton);
  DrawDarkButton(p, lang_button, state, 3);
  const QColor glyph = DarkCaption(state);
  p.save();
  p.setPen(QPen(glyph, 1.2));
  p.setBrush(Qt::NoBrush);
  const QPointF globe(lang_button.left() + 14, lang_button.center().y());
  p.drawEllipse(globe, 5.5, 5.5);
  p.drawEllipse(globe, 2.3, 5.5);
  p.drawLine(globe + QPointF(-5.5, 0), globe + QPointF(5.5, 0));
  // The menu opens upwards.
  p.setPen(Qt::NoPen);
  p.setBrush(glyph);
  const QPointF tip(lang_button.right() - 11, lang_button.center().y() - 2.5);
  p.drawPolygon(QPolygonF{tip, tip + QPointF(4, 5), tip + QPointF(-4, 5)});
  p.restore();

  const QRectF status = QRectF(ToQRect(mainwnd::kStatusLine)).adjusted(-6, -1, 6, 1);
  p.save();
  p.setPen(QPen(QColor(0x22, 0x27, 0x2e), 1));
  p.setBrush(QColor(0x0b, 0x0c, 0x0f));
  p.drawRoundedRect(status.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  p.restore();

  for (std::size_t i = 0; i < mainwnd::kProfiles.size(); ++i) {
    const Quad& q = mainwnd::kProfiles[i];
    DrawDarkFace(p, PathOf(q), state);
    const QString label = QString::fromUtf8(labels.profile) + QString::number(i + 1);
    DrawFittedText(p, LabelRect(q, 12), label, Font(lang, 13, QFont::Medium), DarkCaption(state));
  }

  // Apply: the one button with an accent frame even at rest.
  const QPainterPath apply = PathOf(mainwnd::kApply);
  DrawDarkFace(p, apply, state);
  if (state == State::kNormal) {
    p.save();
    p.setPen(QPen(color::kAccentDeep, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(apply);
    p.restore();
  }
  const QColor applyText = state == State::kNormal ? color::kAccent : DarkCaption(state);
  DrawFittedText(p, LabelRect(mainwnd::kApply, 10).adjusted(8, 0, 0, 0), QString::fromUtf8(labels.apply),
                 Font(lang, 17, QFont::Bold), applyText);
}

QImage Face(Lang lang, State state) {
  const Labels& labels = lang == Lang::kChinese ? kChinese : kEnglish;
  QImage image = NewImage(ToQSize(mainwnd::kSize));
  QPainter p(&image);
  Prepare(p);
  DrawBackdrop(p);
  DrawTitle(p, lang, labels);
  DrawWindowButtons(p, state);
  DrawTabs(p, lang, labels, state);
  DrawPageArea(p);
  DrawBottomBar(p, lang, labels, state);
  return image;
}

SKINGEN_PAINTER(MainWindowFaces) {
  for (const Lang lang : kLangs) {
    const orbeko::skin::ResourceTriple& ids = lang == Lang::kChinese ? mainwnd::kChineseFace : mainwnd::kEnglishFace;
    out.SaveBitmap(ids.normal, Face(lang, State::kNormal));
    out.SaveBitmap(ids.over, Face(lang, State::kOver));
    out.SaveBitmap(ids.down, Face(lang, State::kDown));
  }
}

}  // namespace
}  // namespace skingen
