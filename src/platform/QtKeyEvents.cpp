/*
 * Turns Qt key events into Windows virtual-key codes and low-level hook flags. VirtualKeyOf takes
 * the layout's letter for A–Z. For other keys it prefers the physical key, converted from the
 * native scan code to an evdev code, and falls back on mapping Qt's own key value.
 */
#include "platform/QtKeyEvents.h"

#include <QKeyEvent>

#include "platform/KeyCodes.h"

namespace orbeko::QtKeyEvents {

namespace {

// XKB key codes (xcb, Wayland) are evdev codes plus 8.
constexpr quint32 kXkbOffset = 8;

std::uint8_t FromQtKey(int key) {
  // Windows virtual-key codes for letters and digits equal their uppercase ASCII characters.
  // Function keys run on from 0x70, so F3 gives 0x72.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint8_t>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint8_t>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<std::uint8_t>(0x70 + (key - Qt::Key_F1));
  static constexpr struct {
    int key;
    std::uint8_t vk;
  } kKeys[] = {
      {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},        {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D},
      {Qt::Key_Shift, 0xA0},     {Qt::Key_Control, 0xA2},    {Qt::Key_Alt, 0xA4},    {Qt::Key_Meta, 0x5B},
      {Qt::Key_Pause, 0x13},     {Qt::Key_CapsLock, 0x14},   {Qt::Key_Escape, 0x1B}, {Qt::Key_Space, 0x20},
      {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},   {Qt::Key_End, 0x23},    {Qt::Key_Home, 0x24},
      {Qt::Key_Left, 0x25},      {Qt::Key_Up, 0x26},         {Qt::Key_Right, 0x27},  {Qt::Key_Down, 0x28},
      {Qt::Key_Print, 0x2C},     {Qt::Key_Insert, 0x2D},     {Qt::Key_Delete, 0x2E}, {Qt::Key_Menu, 0x5D},
      {Qt::Key_NumLock, 0x90},   {Qt::Key_ScrollLock, 0x91},
  };
  for (const auto& k : kKeys) {
    if (k.key == key) return k.vk;
  }
  // 0 means the key has no virtual-key code here.
  return 0;
}

}  // namespace

std::uint8_t VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  // Windows names a letter key by the letter the layout puts there.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return FromQtKey(key);
  // XKB codes of 8 or less have no evdev code, so they skip this step. For example, scan code 10
  // becomes evdev code 2.
  if (event.nativeScanCode() > kXkbOffset) {
    // A zero from EvdevToVk falls through to the Qt key mapping below.
    if (const std::uint8_t vk = KeyCodes::EvdevToVk(static_cast<int>(event.nativeScanCode() - kXkbOffset))) return vk;
  }
  return FromQtKey(key);
}

std::uint32_t HookFlagsOf(const QKeyEvent& event) {
  std::uint32_t flags = 0;
  // These two flags are the only ones set here.
  if (event.type() == QEvent::KeyRelease) flags |= kFlagReleased;
  if (event.modifiers() & Qt::AltModifier) flags |= kFlagAltDown;
  return flags;
}

}  // namespace orbeko::QtKeyEvents
