#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPolygon>
#include <QRect>
#include <QString>

#include "controls/SkinLayout.h"
#include "controls/SkinPicture.h"

namespace orbeko {

// The skins folder of the program folder (<program folder>/skins), where every skin file lies.
// Tests and tools point it elsewhere with SetSkinRoot.
QString SkinRoot();
void SetSkinRoot(const QString& folder);
// <skin root>/<relativePath>, for paths like "Info/Info_Normal.bmp".
QString SkinPath(const QString& relativePath);
inline QString SkinPath(const char* relativePath) {
  return SkinPath(QString::fromUtf8(relativePath));
}

// A skin file as a picture; a missing or unreadable file gives a null picture.
QPixmap LoadSkinPixmap(const QString& relativePath);
QImage LoadSkinImage(const QString& relativePath);

// The numbered pictures compiled into the program: bitmaps (faces, flags, the scroll-bar grid), PNG
// pictures (popup skin, language icons) and icons (application and tray menu icons). A number that is
// not there gives a null picture.
QPixmap LoadBitmapResource(int id);
// The same bitmap, decoded when first needed.
SkinPicture BitmapResourcePicture(int id);
QImage LoadPngResource(int id);
QPixmap LoadIconPixmap(int id);
QIcon LoadIconResource(int id);

// The three whole-window pictures of a skinned window (normal, over, down), each decoded when first
// needed.
struct SkinTriple {
  SkinPicture normal;
  SkinPicture over;
  SkinPicture down;

  static SkinTriple FromFiles(const skin::Triple& files);
  static SkinTriple FromResources(const skin::ResourceTriple& ids);
  bool isNull() const { return normal.isNull(); }
};

// Cuts `rect` out of a whole-window picture; a null source gives a null picture.
QPixmap CutPicture(const QPixmap& source, const QRect& rect);

inline QRect ToQRect(const skin::Rect& r) {
  return QRect(r.left, r.top, r.width(), r.height());
}
inline QSize ToQSize(const skin::Size& s) {
  return QSize(s.width, s.height);
}
QPolygon ToQPolygon(const skin::Quad& q);

// The program's interface font (where the Windows program used "MS Shell Dlg"): a sans-serif face with
// a CJK fallback, at a pixel height and weight (300 light, 400 normal, 500 medium, 800 heavy).
QFont SkinFont(int pixelHeight, int weight = 400);
// SkinFont made smaller, down to kMinFittedPixelHeight, until `text` fits in `width` pixels: longer
// translations shrink a little before they are cut with an ellipsis.
inline constexpr int kMinFittedPixelHeight = 11;
QFont FittedSkinFont(const QString& text, int width, int pixelHeight, int weight = 400);

// A text laid into a fixed rectangle: on one line in the largest size from `pixelHeight` down to
// kMinFittedPixelHeight that holds it; failing that, when `flags` has Qt::TextWordWrap, on as many lines
// as the rectangle is high, again in the largest such size; failing both, cut with "…" on one line in
// the smallest size. Draw `shown` in the rectangle with `font` and `flags`.
struct FittedText {
  QFont font;
  QString shown;
  int flags = 0;
  bool cut = false;
};
FittedText FitText(const QString& text, const QRect& rect, int flags, int pixelHeight, int weight = 400);

// A Windows COLORREF (0x00BBGGRR) as a colour.
inline QColor FromColorRef(unsigned colorRef) {
  return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

}  // namespace orbeko
