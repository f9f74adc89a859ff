#pragma once

#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <memory>

namespace orbeko {

// A reader of one of the skin's pictures (PNG or BMP, both read by Qt itself), in the format its name
// says. Left to guess, a reader loads every image plugin there is (GIF, ICO, JPEG with its library) only
// to ask each whether it reads PNG, and the first picture of the window waited for that.
class SkinImageReader : public QImageReader {
 public:
  explicit SkinImageReader(const QString& path);
};

// The picture in `path`, null when it is missing or unreadable. A picture whose name does not tell its
// format (one put in the skin by hand) is still read, by guessing.
QImage ReadSkinImage(const QString& path);
// The same as a pixmap, decoded once for every copy asked for by the same path. Window thread only.
QPixmap ReadSkinPixmap(const QString& path);

// A skin picture decoded when it is first needed, and then shared by every copy. Most whole-window
// faces (the hover and pressed faces, the faces of pages not shown yet) are never looked at during
// start-up, and each costs a few megabytes and milliseconds to decode. Window thread only.
class SkinPicture {
 public:
  SkinPicture() = default;
  // A picture that is there already (implicit, so every QPixmap still fits where a picture goes).
  SkinPicture(const QPixmap& ready);  // NOLINT(google-explicit-constructor)
  // The picture in `path` (a file or a ":/" resource); a missing or unreadable file reads as null.
  static SkinPicture FromPath(const QString& path);

  const QPixmap& get() const;
  // The part `rect` of the picture. While the whole picture has not been needed it is decoded for the
  // cut alone (or, where the format cannot cut while decoding, for the cuts until the event loop turns)
  // and not kept: most controls show only their own small piece of a hover or pressed face.
  QPixmap Piece(const QRect& rect) const;
  // Its size, from the file's header while it is not decoded; invalid for a missing or unreadable file.
  QSize size() const;
  operator const QPixmap&() const { return get(); }  // NOLINT(google-explicit-constructor)
  bool isNull() const { return get().isNull(); }
  // Whether the picture has been decoded (tests, and the start-up figures).
  bool isLoaded() const { return !state_ || state_->loaded; }

 private:
  struct State {
    QString path;
    QPixmap pixmap;
    bool loaded = false;
    QImage passing;  // the whole, decoded for cuts, kept until the event loop turns
  };
  std::shared_ptr<State> state_;
};

}  // namespace orbeko
