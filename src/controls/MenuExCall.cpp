/*
 * Builds the arguments of the library's create export and calls it. These are item records with
 * UTF-16 text, the eight picture paths under the skins folder, the owner, the corner, the row
 * height and the colours.
 */
#include "controls/MenuExCall.h"

#include <algorithm>

namespace orbeko {

MenuExItem MakeMenuExItem(int id, const QString& text) {
  MenuExItem item{};
  item.parent = MENUEX_TOP_LEVEL;
  item.id = id;
  // One unit stays free so the zero-initialised record keeps a terminating zero. A longer text is
  // cut at MENUEX_TEXT_UNITS - 1 UTF-16 units.
  const auto count = std::min<qsizetype>(text.size(), MENUEX_TEXT_UNITS - 1);
  std::copy_n(reinterpret_cast<const std::uint16_t*>(text.utf16()), count, item.text);
  return item;
}

std::array<QString, 8> MenuExPicturePaths(const QString& programFolder, const skin::Triple& plain) {
  const QString skins = programFolder + QStringLiteral("/skins/");
  const auto path = [&](const char* relative) { return skins + QString::fromLatin1(relative); };
  namespace menupics = skin::menupics;
  // A plain item has no disabled picture of its own: it shows its normal one.
  return {
      path(plain.normal),          path(plain.over),          path(plain.down),          path(plain.normal),
      path(menupics::kSub.normal), path(menupics::kSub.over), path(menupics::kSub.down), path(menupics::kSub.normal)};
}

void OpenMenuEx(const MenuExLibrary* library, QWidget* owner, QPoint globalCorner, int itemHeight,
                const MenuExColors& colors, const std::array<QString, 8>& pictures, const MenuExItem* items,
                int count) {
  // Without a library or its create export, no menu opens and the owner hears of no choice.
  if (!library || !library->create) return;
  // The pointers point into the caller's strings, which stay alive for the whole call.
  const auto unit = [&](int i) {
    return reinterpret_cast<const std::uint16_t*>(pictures[static_cast<std::size_t>(i)].utf16());
  };
  const MenuExPoint point{globalCorner.x(), globalCorner.y()};
  library->create(owner, itemHeight, &point, colors.text, colors.hotText, colors.frame, unit(0), unit(1), unit(2),
                  unit(3), unit(4), unit(5), unit(6), unit(7), items, count);
}

}  // namespace orbeko
