// The button assignment dialog (skins/setting) and its four pages (base, advanced, combo, macro), each in
// the three states. The dialog and the pages write their own words (title, tab names, button captions,
// labels, paths, the recorded key), so these faces carry shapes only; the one exception is the modifier
// names of the combination page, which are the same in every language.
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>

#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace setting = orbeko::skin::setting;
namespace settingpage = orbeko::skin::settingpage;
namespace basepage = orbeko::skin::basepage;
namespace advancedpage = orbeko::skin::advancedpage;
namespace combopage = orbeko::skin::combopage;
namespace macrochoice = orbeko::skin::macrochoice;
using orbeko::skin::Rect;
using orbeko::skin::Triple;

// The surface every page starts from: the list background of the basic page, so the pages and the
// list that covers the basic page are one colour inside the dialog's page frame.
const QColor kPageSurface{0x0f, 0x0f, 0x0f};
constexpr int kKeyFieldMargin = 6;

void SaveTriple(SkinOutput& out, const Triple& files, QImage (*picture)(State)) {
  out.SaveSkin(QString::fromLatin1(files.normal), picture(State::kNormal));
  out.SaveSkin(QString::fromLatin1(files.over), picture(State::kOver));
  out.SaveSkin(QString::fromLatin1(files.down), picture(State::kDown));
}

// The title band is light: the dialog writes its title in the grey meant for light panels. It ends
// above the "current function" line, which the dialog writes in light grey on the dark surface.
void DrawDialogFrame(QPainter& p) {
  const QRect all(QPoint(0, 0), ToQSize(setting::kSize));
  DrawWindowSurface(p, all);
  const int bandBottom = setting::kTitle.bottom - 1;
  FillVertical(p, QRect(1, 2, all.width() - 2, bandBottom - 2), color::kLightTop, color::kLightBand);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kLightLine);
  p.drawLine(1, bandBottom, all.width() - 2, bandBottom);
  p.restore();
  // A faint cool glow behind the current function line.
  QRadialGradient glow(QPointF(60, 28), 140);
  glow.setColorAt(0, QColor(0x40, 0xc4, 0xdd, 14));
  glow.setColorAt(1, QColor(0x40, 0xc4, 0xdd, 0));
  p.fillRect(QRect(1, bandBottom + 1, all.width() - 2, setting::kTabs.front().top - bandBottom - 1), glow);

  // The page area: a frame one pixel outside it, since the pages cover all of it.
  const QRectF area = QRectF(ToQRect(setting::kPageArea)).adjusted(-1, -1, 1, 1);
  p.save();
  p.setPen(QPen(color::kHairline, 1));
  p.setBrush(kPageSurface);
  p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.restore();

  // The bottom bar with the disable box and the two buttons.
  const int barTop = (setting::kPageArea.bottom + std::min(setting::kDisableBox.top, setting::kDefault.top)) / 2;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color::kHairline);
  p.drawLine(1, barTop, all.width() - 2, barTop);
  p.restore();
}

// Tabs with rounded top corners standing on an accent rail. The chosen tab is deep blue so that the
// white name the dialog writes on it reads; the others are graphite for the grey names.
void DrawDialogTabs(QPainter& p, State state) {
  const int bottom = setting::kTabs.front().bottom;
  QLinearGradient rail(QPointF(0, 0), QPointF(setting::kSize.width, 0));
  rail.setColorAt(0, color::kAccentDeep);
  rail.setColorAt(0.5, color::kAccent);
  rail.setColorAt(1, color::kAccentDeep);
  p.fillRect(QRectF(1, bottom, setting::kSize.width - 2, 2), rail);
  for (const Rect& t : setting::kTabs) {
    const QRectF r = QRectF(ToQRect(t)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r.adjusted(0, 0, 0, 4), 4, 4);
    QPainterPath clip;
    clip.addRect(r);
    shape = shape.intersected(clip);
    p.save();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    QColor edge;
    switch (state) {
      case State::kNormal:
        g.setColorAt(0, QColor(0x1f, 0x23, 0x2a));
        g.setColorAt(1, QColor(0x16, 0x19, 0x1e));
        edge = color::kHairline;
        break;
      case State::kOver:
        g.setColorAt(0, QColor(0x33, 0x3b, 0x46));
        g.setColorAt(1, QColor(0x22, 0x28, 0x30));
        edge = color::kAccent;
        break;
      case State::kDown:
        g.setColorAt(0, QColor(0x13, 0x84, 0xb4));
        g.setColorAt(1, QColor(0x0a, 0x5a, 0x80));
        edge = QColor(0x5f, 0xd6, 0xec);
        break;
    }
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    p.drawPath(shape);
    p.setClipPath(shape);
    p.setPen(QPen(QColor(255, 255, 255, state == State::kDown ? 70 : 22), 1));
    p.drawLine(QPointF(r.left() + 3, r.top() + 1.5), QPointF(r.right() - 3, r.top() + 1.5));
    p.restore();
  }
}

QImage SettingDialog(State state) {
  QImage image = NewImage(ToQSize(setting::kSize));
  QPainter p(&image);
  Prepare(p);
  DrawDialogFrame(p);
  DrawCloseCorner(p, ToQRect(setting::kClose), state);
  DrawDialogTabs(p, state);
  DrawCheckBox(p, ToQRect(setting::kDisableBox), state);
  DrawDarkButton(p, ToQRect(setting::kDefault), state, 3);
  DrawDarkButton(p, ToQRect(setting::kOk), state, 3);
  return image;
}

QImage NewPage() {
  return NewImage(ToQSize(settingpage::kSize), kPageSurface);
}

// Basic functions: a list covers the page; the surface is the list's own background.
QImage BasePage(State) {
  return NewPage();
}

// A sunken field the page writes a text into; `lit` gives it the accent edge of a pressed control.
void DrawField(QPainter& p, const QRect& r, bool lit) {
  DrawWell(p, r, 2);
  if (!lit) return;
  p.save();
  p.setPen(QPen(color::kAccentDeep, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p.restore();
}

// Advanced functions: per row an option mark, the label (written by the page), the path field and the
// browse button; hairlines between the rows.
QImage AdvancedPage(State state) {
  QImage image = NewPage();
  QPainter p(&image);
  Prepare(p);
  const auto& rows = advancedpage::kRows;
  auto top = [](const advancedpage::Row& r) { return std::min({r.option.top, r.label.top, r.path.top, r.browse.top}); };
  auto bottom = [](const advancedpage::Row& r) {
    return std::max({r.option.bottom, r.label.bottom, r.path.bottom, r.browse.bottom});
  };
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0x1c, 0x20, 0x26));
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const int y = (bottom(rows[i]) + top(rows[i + 1])) / 2;
    p.drawLine(rows[i].option.left, y, rows[i].browse.right - 1, y);
  }
  p.restore();
  for (const advancedpage::Row& r : rows) {
    const QRectF option = ToQRect(r.option);
    DrawRadio(p, option, std::min(option.width(), option.height()) - 1, state);
    // The path field never lights up on hover; pressing it opens the file chooser.
    DrawField(p, ToQRect(r.path), state == State::kDown);
    DrawDarkButton(p, ToQRect(r.browse), state, 3);
  }
  return image;
}

// Key combination: the modifier boxes with their names to the left, joined by a bracket to a plus sign
// before the field where the page writes the pressed key.
QImage ComboPage(State state) {
  QImage image = NewPage();
  QPainter p(&image);
  Prepare(p);
  const auto& boxes = combopage::kBoxes;
  // The page writes the key flush with the field's left edge; the well starts a little before it so the
  // name does not touch the frame.
  const QRect field = ToQRect(combopage::kKeyField).adjusted(-kKeyFieldMargin, 0, 0, 0);
  int boxesRight = 0;
  for (const Rect& b : boxes) boxesRight = std::max(boxesRight, b.right);
  const qreal bracketX = boxesRight + 14.5;
  const QPointF plus((bracketX + field.left()) / 2.0, field.center().y() + 0.5);

  p.save();
  p.setPen(QPen(color::kHairlineLight, 1));
  p.setBrush(Qt::NoBrush);
  const auto middle = [](const Rect& b) { return (b.top + b.bottom) / 2.0; };
  for (const Rect& b : boxes) p.drawLine(QPointF(b.right + 3, middle(b)), QPointF(bracketX, middle(b)));
  p.drawLine(QPointF(bracketX, middle(boxes.front())), QPointF(bracketX, middle(boxes.back())));
  p.drawLine(QPointF(bracketX, plus.y()), QPointF(plus.x() - 13, plus.y()));
  p.drawLine(QPointF(plus.x() + 13, plus.y()), QPointF(field.left() - 5, plus.y()));
  // The plus sign in a small ring.
  p.setPen(QPen(color::kHairlineLight, 1));
  p.setBrush(QColor(0x14, 0x17, 0x1b));
  p.drawEllipse(plus, 10, 10);
  p.setPen(QPen(color::kAccent, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(plus + QPointF(-5, 0), plus + QPointF(5, 0));
  p.drawLine(plus + QPointF(0, -5), plus + QPointF(0, 5));
  p.restore();

  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const QRect b = ToQRect(boxes[i]);
    DrawFittedText(p, QRect(4, b.top() - 4, b.left() - 4 - 8, b.height() + 8),
                   QString::fromLatin1(combopage::kBoxNames[i]), Font(Lang::kEnglish, 14), color::kCaption,
                   Qt::AlignRight | Qt::AlignVCenter);
    DrawCheckBox(p, b, state);
  }
  DrawField(p, field, false);
  return image;
}

// Macro choice: the frames of the game list and of the macro list, which cover the insides.
QImage MacroPage(State) {
  QImage image = NewPage();
  QPainter p(&image);
  Prepare(p);
  p.save();
  p.setPen(QPen(color::kHairline, 1));
  p.setBrush(Qt::NoBrush);
  for (const Rect& list : {macrochoice::kGameList, macrochoice::kMacroList}) {
    p.drawRoundedRect(QRectF(ToQRect(list)).adjusted(-0.5, -0.5, 0.5, 0.5), 2, 2);
  }
  p.restore();
  return image;
}

SKINGEN_PAINTER(SettingDialogFaces) {
  SaveTriple(out, setting::kPictures, &SettingDialog);
  SaveTriple(out, basepage::kPictures, &BasePage);
  SaveTriple(out, advancedpage::kPictures, &AdvancedPage);
  SaveTriple(out, combopage::kPictures, &ComboPage);
  SaveTriple(out, macrochoice::kPictures, &MacroPage);
}

}  // namespace
}  // namespace skingen
