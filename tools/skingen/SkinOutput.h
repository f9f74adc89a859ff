#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace skingen {

// Where the generator puts what it draws: skin files under the program folder's skins folder, and the
// numbered pictures of the program (bitmaps, PNGs and icons by their numbers) into a Qt resource
// collection that the build compiles into the program.
class SkinOutput {
 public:
  SkinOutput(QString skinsFolder, QString resourceFolder);

  // A skin file by its path under skins ("Info/Info_Normal.bmp"); the extension picks the format.
  // BMP files are written without alpha, as 24-bit pictures.
  void SaveSkin(const QString& relativePath, const QImage& image);
  // Numbered pictures: ":/bitmap/<id>", ":/png/<id>" and ":/icon/<id>" in the program.
  void SaveBitmap(int id, const QImage& image);
  void SavePng(int id, const QImage& image);
  void SaveIcon(int id, const QImage& image);
  // The desktop's copies of an application icon: `large` scaled to each size of the hicolor icon theme,
  // as icons/hicolor/<n>x<n>/apps/<name>.png beside the resource folder, for installing.
  void SaveThemeIcons(const QString& name, const QImage& large);

  // Writes the resource collection file; false (with a message) when anything failed.
  bool Finish();

  int errors() const { return errors_; }

 private:
  void SaveResource(const QString& kind, int id, const QImage& image);
  bool Write(const QString& path, const QImage& image, const char* format);

  QString skinsFolder_;
  QString resourceFolder_;
  QStringList resources_;
  int errors_ = 0;
};

// Every part of the generator registers one painter with SKINGEN_PAINTER; main() runs them all.
using Painter = void (*)(SkinOutput&);

struct PainterEntry {
  const char* name;
  Painter painter;
};

std::vector<PainterEntry>& Painters();

struct PainterRegistration {
  PainterRegistration(const char* name, Painter painter) { Painters().push_back({name, painter}); }
};

}  // namespace skingen

// Defines and registers a painter: SKINGEN_PAINTER(InfoBoxes) { out.SaveSkin(...); }
#define SKINGEN_PAINTER(name)                                                   \
  static void name(::skingen::SkinOutput& out);                                 \
  static const ::skingen::PainterRegistration name##Registration(#name, &name); \
  static void name(::skingen::SkinOutput& out)
