#include "controls/SkinPicture.h"

#include <QFileInfo>
#include <QPixmapCache>
#include <QTimer>

namespace orbeko {

SkinImageReader::SkinImageReader(const QString& path)
    : QImageReader(path, QFileInfo(path).suffix().toLower().toLatin1()) {
  setAutoDetectImageFormat(false);
}

QImage ReadSkinImage(const QString& path) {
  QImage image = SkinImageReader(path).read();
  if (image.isNull()) image = QImageReader(path).read();
  return image;
}

QPixmap ReadSkinPixmap(const QString& path) {
  // As QPixmap(path) would: several controls show pieces of one face.
  const QString key = QStringLiteral("orbeko-skin:") + path;
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  pixmap = QPixmap::fromImage(ReadSkinImage(path));
  if (!pixmap.isNull()) QPixmapCache::insert(key, pixmap);
  return pixmap;
}

SkinPicture::SkinPicture(const QPixmap& ready)
    : state_(std::make_shared<State>(State{QString(), ready, true, QImage()})) {}

SkinPicture SkinPicture::FromPath(const QString& path) {
  SkinPicture picture;
  picture.state_ = std::make_shared<State>(State{path, QPixmap(), false, QImage()});
  return picture;
}

const QPixmap& SkinPicture::get() const {
  static const QPixmap kNull;
  if (!state_) return kNull;
  if (!state_->loaded) {
    state_->loaded = true;
    state_->pixmap = ReadSkinPixmap(state_->path);
  }
  return state_->pixmap;
}

QSize SkinPicture::size() const {
  if (!state_) return {};
  if (state_->loaded) return state_->pixmap.deviceIndependentSize().toSize();
  const QSize size = SkinImageReader(state_->path).size();
  return size.isValid() ? size : QImageReader(state_->path).size();
}

QPixmap SkinPicture::Piece(const QRect& rect) const {
  if (!state_) return {};
  if (state_->loaded) return state_->pixmap.isNull() ? QPixmap() : state_->pixmap.copy(rect);
  if (!state_->passing.isNull()) return QPixmap::fromImage(state_->passing.copy(rect));
  SkinImageReader reader(state_->path);
  const QSize size = reader.size();
  // Only a cut that lies within the picture can be decoded on its own; anything else takes the whole.
  if (!size.isValid() || !QRect(QPoint(0, 0), size).contains(rect))
    return get().isNull() ? QPixmap() : get().copy(rect);
  if (reader.supportsOption(QImageIOHandler::ClipRect)) {
    reader.setClipRect(rect);
    return QPixmap::fromImage(reader.read());
  }
  // PNG decodes whole or not at all, and the controls of a page cut their pieces of the same face in
  // one go: the whole stays until the event loop turns, so it is decoded once for them all.
  state_->passing = reader.read();
  if (state_->passing.isNull()) return {};
  QTimer::singleShot(0, [weak = std::weak_ptr<State>(state_)] {
    if (const auto state = weak.lock()) state->passing = QImage();
  });
  return QPixmap::fromImage(state_->passing.copy(rect));
}

}  // namespace orbeko
