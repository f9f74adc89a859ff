#include "controls/SkinPicture.h"

#include <QImageReader>

namespace orbeko {

SkinPicture::SkinPicture(const QPixmap& ready) : state_(std::make_shared<State>(State{QString(), ready, true})) {}

SkinPicture SkinPicture::FromPath(const QString& path) {
  SkinPicture picture;
  picture.state_ = std::make_shared<State>(State{path, QPixmap(), false});
  return picture;
}

const QPixmap& SkinPicture::get() const {
  static const QPixmap kNull;
  if (!state_) return kNull;
  if (!state_->loaded) {
    state_->loaded = true;
    state_->pixmap = QPixmap(state_->path);
  }
  return state_->pixmap;
}

QPixmap SkinPicture::Piece(const QRect& rect) const {
  if (!state_) return {};
  if (state_->loaded) return state_->pixmap.isNull() ? QPixmap() : state_->pixmap.copy(rect);
  QImageReader reader(state_->path);
  const QSize size = reader.size();
  // Only a cut that lies within the picture can be decoded on its own; anything else takes the whole.
  if (!size.isValid() || !QRect(QPoint(0, 0), size).contains(rect))
    return get().isNull() ? QPixmap() : get().copy(rect);
  reader.setClipRect(rect);
  return QPixmap::fromImage(reader.read());
}

}  // namespace orbeko
