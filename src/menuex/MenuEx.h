/* libMenuEx.so: skinned popup menus for the Orbeko driver.
 *
 * The program loads the library by name at start (dlopen "libMenuEx.so") and refuses to run when the
 * library or any of the three exports below is missing.
 *
 * The library draws into the program's own QApplication: the owner window is a QObject* (a QWidget)
 * of the calling process, and the choice is delivered to it as a posted message, the QEvent of type
 * QEvent::User + 316 declared in platform/PostMessage.h (message 0x501, wParam 0, lParam = item id
 * in the low 16 bits). Call the functions on the user-interface thread only.
 */
#ifndef ORBEKO_MENUEX_H
#define ORBEKO_MENUEX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MENUEX_TOP_LEVEL 255     /* parent value of a top-level item */
#define MENUEX_ITEM_CHOSEN 0x501 /* message posted to the owner when an item is chosen */
#define MENUEX_TEXT_UNITS 40     /* UTF-16 units of an item text, including the terminating zero */

/* A point in screen coordinates. */
typedef struct MenuExPoint {
  int32_t x;
  int32_t y;
} MenuExPoint;

/* One menu item, 88 bytes: the parent item's id (MENUEX_TOP_LEVEL for a top-level item), the item's
 * id, and its text as zero-terminated UTF-16 (at most 39 characters; an unterminated text ends at
 * the 40th unit). Items whose parent is another item's id form that item's sub-menu. */
typedef struct MenuExItem {
  int32_t parent;
  int32_t id;
  uint16_t text[MENUEX_TEXT_UNITS];
} MenuExItem;

/* Always returns 0; kept because the program requires the export. */
int DllPreTranslateMessage(void* message);

/* Opens a popup menu with its top-left corner at *topLeft (moved inside the screen when it would not
 * fit), closing any menu of the library that is open.
 *   owner          QObject* (a QWidget) that receives MENUEX_ITEM_CHOSEN
 *   itemHeight     height of each row in pixels (at least 8)
 *   textColor      item text colour, 0x00BBGGRR
 *   hotTextColor   text colour of the hovered and pressed item, 0x00BBGGRR
 *   frameColor     colour of the frame, and the fill of the hovered item when its picture is missing
 *   the eight paths: zero-terminated UTF-16 file names (null allowed) of the pictures of a plain item
 *                  (normal, hover, pressed, disabled) and of an item with a sub-menu (the same four);
 *                  pictures are stretched to the row; a missing one gives a plain drawn row
 *   items, count   the item records
 * Returns 1 when the menu is shown, 0 when the arguments are unusable (no owner, no point, no items,
 * no top-level item, no application). */
int CreateMenuEx(void* owner, int32_t itemHeight, const MenuExPoint* topLeft, uint32_t textColor, uint32_t hotTextColor,
                 uint32_t frameColor, const uint16_t* itemNormal, const uint16_t* itemHover,
                 const uint16_t* itemPressed, const uint16_t* itemDisabled, const uint16_t* subNormal,
                 const uint16_t* subHover, const uint16_t* subPressed, const uint16_t* subDisabled,
                 const MenuExItem* items, int32_t count);

/* Closes every menu of the library that is open; harmless when none is. */
void DestroyMenuEx(void);

typedef int (*DllPreTranslateMessageFn)(void*);
typedef int (*CreateMenuExFn)(void*, int32_t, const MenuExPoint*, uint32_t, uint32_t, uint32_t, const uint16_t*,
                              const uint16_t*, const uint16_t*, const uint16_t*, const uint16_t*, const uint16_t*,
                              const uint16_t*, const uint16_t*, const MenuExItem*, int32_t);
typedef void (*DestroyMenuExFn)(void);

#ifdef __cplusplus
}

static_assert(sizeof(MenuExItem) == 88);
static_assert(offsetof(MenuExItem, parent) == 0);
static_assert(offsetof(MenuExItem, id) == 4);
static_assert(offsetof(MenuExItem, text) == 8);
static_assert(sizeof(MenuExPoint) == 8);
#endif

#endif /* ORBEKO_MENUEX_H */
