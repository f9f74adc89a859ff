// The support page, 925 x 456 (skins/support_normal.bmp, support_over.bmp, support_down.bmp, one face
// for every language, English words). The page writes only the driver and firmware versions, under their
// captions; every other word lives here. The six buttons and the autostart box change with the state, the rest is the
// same in all three, because the page cuts each button out of the faces.
#include "SkinDraw.h"
#include "SkinOutput.h"

namespace skingen {
namespace {

namespace supportpage = orbeko::skin::supportpage;
using orbeko::skin::Rect;

// Versions across the top; the profile file and the restore sections side by side below.
const QRect kVersionsPanel(32, 48, 861, 269);
const QRect kProfilePanel(32, 336, 425, 106);
const QRect kRestorePanel(468, 336, 425, 106);
// Panel titles start this far inside their panel, and sit this far below its top.
constexpr int kTitleInset = 20, kTitleMiddle = 26;

void DrawPanelTitle(QPainter& p, const QRect& panel, const char* text) {
  DrawSectionTitle(p, Lang::kEnglish, QRect(panel.left() + kTitleInset, panel.top() + 10, 240, 32),
                   panel.top() + kTitleMiddle, QString::fromLatin1(text));
}

// A version caption: the smaller section-title look, filling its caption area.
void DrawVersionCaption(QPainter& p, const Rect& area, const char* text) {
  const QRect r = ToQRect(area);
  DrawSectionTitle(p, Lang::kEnglish, r, r.center().y() + 0.5, QString::fromLatin1(text), 14, color::kCaption);
}

void DrawButton(QPainter& p, const Rect& where, const char* text, State state) {
  const QRect r = ToQRect(where);
  DrawDarkButton(p, r, state, 4);
  DrawFittedText(p, r.adjusted(4, 0, -4, 0), QString::fromUtf8(text), Font(Lang::kEnglish, 14, QFont::DemiBold),
                 DarkCaption(state));
}

QImage Face(State state) {
  QImage image = NewImage(ToQSize(supportpage::kSize));
  QPainter p(&image);
  Prepare(p);
  const QRect all(QPoint(0, 0), ToQSize(supportpage::kSize));
  DrawPageBackdrop(p, all, QPointF(all.width() / 2.0, 0), 480);

  DrawSectionPanel(p, kVersionsPanel);
  DrawPanelTitle(p, kVersionsPanel, "Versions");
  DrawVersionCaption(p, supportpage::kDriverCaption, "Driver version");
  DrawVersionCaption(p, supportpage::kFirmwareCaption, "Firmware version");
  DrawButton(p, supportpage::kCheckUpdate, "Check for update", state);
  DrawButton(p, supportpage::kWebSite, "Web site", state);
  // The autostart switch: the box changes with the state (down is how the page shows it checked).
  const QRect autostart = ToQRect(supportpage::kAutostart);
  const QRect box(autostart.left() + 4, autostart.center().y() - 7, 15, 15);
  DrawCheckBox(p, box, state);
  DrawFittedText(p, QRect(box.right() + 10, autostart.top(), autostart.right() - box.right() - 10, autostart.height()),
                 QStringLiteral("Start with the desktop"), Font(Lang::kEnglish, 13), color::kCaption,
                 Qt::AlignLeft | Qt::AlignVCenter);
  DrawButton(p, supportpage::kRules, "Program profiles…", state);

  DrawSectionPanel(p, kProfilePanel);
  DrawPanelTitle(p, kProfilePanel, "Profile file");
  DrawButton(p, supportpage::kImport, "Import", state);
  DrawButton(p, supportpage::kExport, "Export", state);

  DrawSectionPanel(p, kRestorePanel);
  DrawPanelTitle(p, kRestorePanel, "Restore");
  // The hint runs from under the title's words to just before the button.
  const QRect restore = ToQRect(supportpage::kRestore);
  const int hintLeft = kRestorePanel.left() + kTitleInset + 10;
  DrawFittedText(p, QRect(hintLeft, restore.top(), restore.left() - 12 - hintLeft, restore.height()),
                 QStringLiteral("Back to the factory settings"), Font(Lang::kEnglish, 13), color::kCaption,
                 Qt::AlignLeft | Qt::AlignVCenter);
  DrawButton(p, supportpage::kRestore, "Defaults", state);
  return image;
}

SKINGEN_PAINTER(SupportPageFaces) {
  out.SaveSkin(QString::fromLatin1(supportpage::kPictures.normal), Face(State::kNormal));
  out.SaveSkin(QString::fromLatin1(supportpage::kPictures.over), Face(State::kOver));
  out.SaveSkin(QString::fromLatin1(supportpage::kPictures.down), Face(State::kDown));
}

}  // namespace
}  // namespace skingen
