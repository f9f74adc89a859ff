#pragma once

#include <QPoint>
#include <QString>
#include <array>

#include "controls/MenuExLibrary.h"
#include "controls/SkinLayout.h"

class QWidget;

namespace orbeko {

// Colours of a menu extension popup, 0x00BBGGRR.
struct MenuExColors {
  unsigned text;
  unsigned hotText;
  unsigned frame;
};

// A top-level item record: `text` cut to what the record holds.
MenuExItem MakeMenuExItem(int id, const QString& text);

// The eight picture paths the library takes: a plain item's normal, over, down and disabled (its
// normal) picture under <programFolder>/skins, then the same four of an item with a sub-menu.
std::array<QString, 8> MenuExPicturePaths(const QString& programFolder, const skin::Triple& plain);

// Opens the library's popup with its top-left corner at `globalCorner`; the owner hears of the chosen
// item as kMenuChosen. Nothing when the library is not loaded.
void OpenMenuEx(const MenuExLibrary* library, QWidget* owner, QPoint globalCorner, int itemHeight,
                const MenuExColors& colors, const std::array<QString, 8>& pictures, const MenuExItem* items, int count);

}  // namespace orbeko
