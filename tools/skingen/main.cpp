// skingen: draws every picture of the program — the skin files under <program folder>/skins and the
// numbered pictures compiled into the program.
//
//   skingen --skins <folder> --resources <folder>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "SkinOutput.h"

int main(int argc, char* argv[]) {
  QString skins, resources;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--skins") == 0) skins = QString::fromLocal8Bit(argv[i + 1]);
    if (std::strcmp(argv[i], "--resources") == 0) resources = QString::fromLocal8Bit(argv[i + 1]);
  }
  if (skins.isEmpty() || resources.isEmpty()) {
    std::fprintf(stderr, "usage: skingen --skins FOLDER --resources FOLDER\n");
    return 2;
  }
  // Text needs the font database of a GUI application; no window is ever shown.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  skingen::SkinOutput out(skins, resources);
  for (const auto& entry : skingen::Painters()) entry.painter(out);
  return out.Finish() ? 0 : 1;
}
