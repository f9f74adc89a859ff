/*
 * Exports the menu library's three C functions. CreateMenuEx turns the flat item records into a
 * tree of MenuNode, puts the colours and eight pictures into one shared MenuLook, and opens a
 * top-level MenuExPopup that posts the chosen id to the owner. g_openMenu remembers that popup so
 * DestroyMenuEx, and the next CreateMenuEx, can close its whole chain. Being a QPointer, it turns
 * null once the popup is deleted after closing.
 */
#include "menuex/MenuEx.h"

#include <QApplication>
#include <QPointer>
#include <map>

#include "menuex/MenuExPopup.h"

using orbeko::menuex::MenuExPopup;
using orbeko::menuex::MenuLook;
using orbeko::menuex::MenuNode;

namespace {

// The top-level menu that is open, if any (its sub-menus close with it).
QPointer<MenuExPopup> g_openMenu;

QColor FromColorRef(uint32_t c) {
  // Reads the colour as 0x00BBGGRR, so the low byte is red. For 0x00336699 this gives red 0x99,
  // green 0x66 and blue 0x33, and the top byte is ignored.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QString FromUtf16Path(const uint16_t* path) {
  if (!path) return {};
  std::size_t n = 0;
  while (n < 4096 && path[n] != 0) ++n;
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(path), static_cast<qsizetype>(n));
}

QPixmap LoadPicture(const uint16_t* path) {
  const QString file = FromUtf16Path(path);
  return file.isEmpty() ? QPixmap() : QPixmap(file);
}

QString ItemText(const MenuExItem& item) {
  std::size_t n = 0;
  while (n < MENUEX_TEXT_UNITS && item.text[n] != 0) ++n;
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(item.text), static_cast<qsizetype>(n));
}

// Builds the tree below `parent`; `depth` stops a cycle of parent ids from recursing for ever.
std::vector<MenuNode> ChildrenOf(const MenuExItem* items, int count, int parent, int depth) {
  std::vector<MenuNode> nodes;
  if (depth > 8) return nodes;
  for (int i = 0; i < count; ++i) {
    // Below the top level, skips an item listed as its own parent, which would otherwise be found
    // again as its own child.
    if (items[i].parent != parent || (depth > 0 && items[i].id == parent)) continue;
    MenuNode node;
    node.id = items[i].id;
    node.text = ItemText(items[i]);
    if (items[i].id != MENUEX_TOP_LEVEL) node.children = ChildrenOf(items, count, items[i].id, depth + 1);
    nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int DllPreTranslateMessage(void*) {
  return 0;
}

__attribute__((visibility("default"))) int CreateMenuEx(void* owner, int32_t itemHeight, const MenuExPoint* topLeft,
                                                        uint32_t textColor, uint32_t hotTextColor, uint32_t frameColor,
                                                        const uint16_t* itemNormal, const uint16_t* itemHover,
                                                        const uint16_t* itemPressed, const uint16_t* itemDisabled,
                                                        const uint16_t* subNormal, const uint16_t* subHover,
                                                        const uint16_t* subPressed, const uint16_t* subDisabled,
                                                        const MenuExItem* items, int32_t count) {
  // Also returns 0 when the running application is not a QApplication, since the popups are
  // widgets.
  if (!owner || !topLeft || !items || count <= 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return 0;
  std::vector<MenuNode> top = ChildrenOf(items, count, MENUEX_TOP_LEVEL, 0);
  if (top.empty()) return 0;

  // The open menu is closed only once the items have proved usable, so a refused call leaves it
  // open.
  DestroyMenuEx();
  auto look = std::make_shared<MenuLook>();
  look->itemHeight = std::max(8, itemHeight);
  look->text = FromColorRef(textColor);
  look->hotText = FromColorRef(hotTextColor);
  look->frame = FromColorRef(frameColor);
  const uint16_t* itemPaths[4] = {itemNormal, itemHover, itemPressed, itemDisabled};
  const uint16_t* subPaths[4] = {subNormal, subHover, subPressed, subDisabled};
  for (int i = 0; i < 4; ++i) {
    look->item[i] = LoadPicture(itemPaths[i]);
    look->sub[i] = LoadPicture(subPaths[i]);
  }
  auto* menu = new MenuExPopup(static_cast<QObject*>(owner), look, std::move(top));
  g_openMenu = menu;
  menu->ShowAt(QPoint(topLeft->x, topLeft->y));
  return 1;
}

__attribute__((visibility("default"))) void DestroyMenuEx(void) {
  if (g_openMenu) g_openMenu->CloseAll();
  g_openMenu = nullptr;
}

}  // extern "C"
