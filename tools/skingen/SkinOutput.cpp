/*
 * Collects what the painters draw: SaveSkin writes files under the skins folder, the numbered Save
 * methods write PNGs under the resource folder and record their aliases, and Finish writes those
 * aliases into skins.qrc. Every write goes through Write, which creates the folder, writes through
 * a temporary file and counts failures in errors_, so a run carries on past a failure and Finish
 * returns false at the end. Finish should come after the last save, since it lists only aliases
 * recorded before it. Painters() holds the registry SKINGEN_PAINTER entries append to.
 */
#include "SkinOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

namespace skingen {

std::vector<PainterEntry>& Painters() {
  // A function-local static is built on first use, so registrations running during static
  // initialisation in other files never reach an unconstructed vector.
  static std::vector<PainterEntry> painters;
  return painters;
}

SkinOutput::SkinOutput(QString skinsFolder, QString resourceFolder)
    : skinsFolder_(std::move(skinsFolder)), resourceFolder_(std::move(resourceFolder)) {}

bool SkinOutput::Write(const QString& path, const QImage& image, const char* format) {
  if (image.isNull()) {
    std::fprintf(stderr, "skingen: empty picture for %s\n", qPrintable(path));
    ++errors_;
    return false;
  }
  // mkpath's result is not checked; a missing folder shows up as the open below failing.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Written through a temporary file, so a build that stops half-way never leaves half a picture.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format) || !file.commit()) {
    std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
    ++errors_;
    return false;
  }
  return true;
}

void SkinOutput::SaveSkin(const QString& relativePath, const QImage& image) {
  // The suffix is lowercased, so "X.BMP" counts as BMP; any other suffix is an error and nothing
  // is written.
  const QString suffix = QFileInfo(relativePath).suffix().toLower();
  const QString path = skinsFolder_ + QLatin1Char('/') + relativePath;
  if (suffix == QLatin1String("bmp")) {
    Write(path, image.convertToFormat(QImage::Format_RGB888), "BMP");
  } else if (suffix == QLatin1String("png")) {
    Write(path, image, "PNG");
  } else {
    std::fprintf(stderr, "skingen: unknown picture format of %s\n", qPrintable(relativePath));
    ++errors_;
  }
}

void SkinOutput::SaveThemeIcons(const QString& name, const QImage& large) {
  // absolutePath of the resource folder is its parent, so for /a/res the icons go to
  // /a/icons/hicolor/48x48/apps/<name>.png and so on; each size is scaled from `large`
  // independently, ignoring aspect ratio.
  const QString theme = QFileInfo(resourceFolder_).absolutePath() + QStringLiteral("/icons/hicolor");
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/%2x%2/apps/").arg(theme).arg(size);
    Write(folder + name + QStringLiteral(".png"),
          large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), "PNG");
  }
}

void SkinOutput::SaveResource(const QString& kind, int id, const QImage& image) {
  const QString alias = kind + QLatin1Char('/') + QString::number(id);
  // The alias is the kind and number, such as "bitmap/7"; a second picture with the same alias is
  // an error and is not written.
  if (resources_.contains(alias)) {
    std::fprintf(stderr, "skingen: resource %s drawn twice\n", qPrintable(alias));
    ++errors_;
    return;
  }
  // Bitmaps have no alpha in the program either; keep them opaque.
  const QImage picture = kind == QLatin1String("bitmap") ? image.convertToFormat(QImage::Format_RGB32) : image;
  if (Write(resourceFolder_ + QLatin1Char('/') + alias + QStringLiteral(".png"), picture, "PNG"))
    resources_.push_back(alias);
}

void SkinOutput::SaveBitmap(int id, const QImage& image) {
  SaveResource(QStringLiteral("bitmap"), id, image);
}
void SkinOutput::SavePng(int id, const QImage& image) {
  SaveResource(QStringLiteral("png"), id, image);
}
void SkinOutput::SaveIcon(int id, const QImage& image) {
  SaveResource(QStringLiteral("icon"), id, image);
}

bool SkinOutput::Finish() {
  // Sorted so the file lists resources in the same order whatever order the painters ran; paths
  // are relative to the collection's own folder, where SaveResource wrote them.
  std::sort(resources_.begin(), resources_.end());
  QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n");
  // Named with their suffix, so the reader takes the PNG decoder at once instead of asking every
  // image format plugin whether the bytes are theirs.
  for (const QString& alias : resources_) qrc += QStringLiteral("  <file>%1.png</file>\n").arg(alias);
  qrc += QStringLiteral("</qresource>\n</RCC>\n");
  QDir().mkpath(resourceFolder_);
  QSaveFile file(resourceFolder_ + QStringLiteral("/skins.qrc"));
  if (!file.open(QIODevice::WriteOnly) || file.write(qrc.toUtf8()) < 0 || !file.commit()) {
    std::fprintf(stderr, "skingen: cannot write the resource collection\n");
    ++errors_;
  }
  return errors_ == 0;
}

}  // namespace skingen
