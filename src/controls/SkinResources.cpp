#include "controls/SkinResources.h"

#include <QFontMetrics>

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QResource>

#include "platform/AppPaths.h"

// The numbered pictures come from the resource collection the skin generator writes; in a static
// library its registration must be pulled in by a reference (outside any namespace).
static void RegisterSkinResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(orbeko_skins);
    return true;
  }();
  (void)registered;
}

namespace orbeko {

namespace {

QMutex g_rootMutex;
QString g_skinRoot;  // empty: the program folder's skins folder

QString DefaultSkinRoot() {
  const std::string exe = AppPaths::ExecutablePath();
  const QString folder = QFileInfo(QString::fromStdString(exe)).absolutePath();
  return folder + QStringLiteral("/skins");
}

QString ResourcePath(const char* kind, int id) {
  RegisterSkinResources();
  return QStringLiteral(":/%1/%2.png").arg(QLatin1String(kind)).arg(id);
}

}  // namespace

QString SkinRoot() {
  QMutexLocker lock(&g_rootMutex);
  if (g_skinRoot.isEmpty()) g_skinRoot = DefaultSkinRoot();
  return g_skinRoot;
}

void SetSkinRoot(const QString& folder) {
  QMutexLocker lock(&g_rootMutex);
  g_skinRoot = folder;
}

QString SkinPath(const QString& relativePath) {
  return SkinRoot() + QLatin1Char('/') + relativePath;
}

QPixmap LoadSkinPixmap(const QString& relativePath) {
  return ReadSkinPixmap(SkinPath(relativePath));
}

QImage LoadSkinImage(const QString& relativePath) {
  return ReadSkinImage(SkinPath(relativePath));
}

QPixmap LoadBitmapResource(int id) {
  return ReadSkinPixmap(ResourcePath("bitmap", id));
}

SkinPicture BitmapResourcePicture(int id) {
  return SkinPicture::FromPath(ResourcePath("bitmap", id));
}

QImage LoadPngResource(int id) {
  return ReadSkinImage(ResourcePath("png", id));
}

QPixmap LoadIconPixmap(int id) {
  return ReadSkinPixmap(ResourcePath("icon", id));
}

QIcon LoadIconResource(int id) {
  const QPixmap pixmap = LoadIconPixmap(id);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

SkinTriple SkinTriple::FromFiles(const skin::Triple& files) {
  return {SkinPicture::FromPath(SkinPath(files.normal)), SkinPicture::FromPath(SkinPath(files.over)),
          SkinPicture::FromPath(SkinPath(files.down))};
}

SkinTriple SkinTriple::FromResources(const skin::ResourceTriple& ids) {
  return {BitmapResourcePicture(ids.normal), BitmapResourcePicture(ids.over), BitmapResourcePicture(ids.down)};
}

QPixmap CutPicture(const QPixmap& source, const QRect& rect) {
  if (source.isNull()) return {};
  return source.copy(rect);
}

QPolygon ToQPolygon(const skin::Quad& q) {
  QPolygon poly;
  for (const auto& p : q) poly << QPoint(p.x, p.y);
  return poly;
}

QFont SkinFont(int pixelHeight, int weight) {
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(pixelHeight);
  // DejaVu's one light face is too thin at these sizes; its book face stands in for light.
  font.setWeight(static_cast<QFont::Weight>(weight < 400 ? 400 : weight));
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QFont FittedSkinFont(const QString& text, int width, int pixelHeight, int weight) {
  QFont font = SkinFont(pixelHeight, weight);
  for (int size = pixelHeight; size > kMinFittedPixelHeight; --size) {
    // A pixel or two to spare: eliding measures the glyphs' ink, which may reach past their advance.
    if (QFontMetrics(font).horizontalAdvance(text) + 2 <= width) break;
    font.setPixelSize(size - 1);
  }
  return font;
}

FittedText FitText(const QString& text, const QRect& rect, int flags, int pixelHeight, int weight) {
  const int singleLine = (flags & ~Qt::TextWordWrap) | Qt::TextSingleLine;
  QFont font = FittedSkinFont(text, rect.width(), pixelHeight, weight);
  if (QFontMetrics(font).horizontalAdvance(text) + 2 <= rect.width()) return {font, text, singleLine, false};
  if (flags & Qt::TextWordWrap) {
    for (int size = pixelHeight; size >= kMinFittedPixelHeight; --size) {
      QFont wrapped = SkinFont(size, weight);
      // A word wider than the rectangle is never broken, so it shows in the width the lines need.
      const QRect needed = QFontMetrics(wrapped).boundingRect(rect, flags & ~Qt::TextSingleLine, text);
      if (needed.width() <= rect.width() && needed.height() <= rect.height())
        return {wrapped, text, flags & ~Qt::TextSingleLine, false};
    }
  }
  const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width());
  return {font, shown, singleLine, shown != text};
}

}  // namespace orbeko
