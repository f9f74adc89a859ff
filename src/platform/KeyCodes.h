#pragma once

#include <cstdint>
#include <string>

namespace orbeko {

// Windows virtual-key codes are the unit stored in macro and combination files, so files keep working
// when moved between installations. These functions translate them to and from the Linux key codes
// (evdev codes, X11 keysyms) and name the character a key produces on the current keyboard layout.
namespace KeyCodes {

// The evdev code (linux/input-event-codes.h) of a virtual key; 0 when there is none.
int VkToEvdev(std::uint8_t vk);
// The virtual key of an evdev code by US key position; left/right modifiers give their sided codes
// (0xA0…0xA5, 0x5B, 0x5C). For letters typed on another Latin layout, KeysymToVk of the unshifted
// keysym gives the virtual key Windows would report.
std::uint8_t EvdevToVk(int evdevCode);
// The keysym a virtual key has on a US layout (letters lower case); 0 when there is none.
std::uint32_t VkToKeysym(std::uint8_t vk);
// The virtual key of a keysym (either letter case); 0 when there is none.
std::uint8_t KeysymToVk(std::uint32_t keysym);

// The character (UTF-8) the key produces on the current layout with no modifier pressed, letters in
// upper case; "" when the key has no character there (function keys, dead keys, keys not on the layout).
// Letter keys A..Z name their letter on every layout that has it; all other keys are taken at their US
// position (so VK_1 is "&" on a French layout, as on Windows).
// The layout is the X server's active one when a display is reachable, else $XKB_DEFAULT_LAYOUT, else US;
// xkbcommon is loaded at the first call, and without it every key is taken on the US layout.
std::string LayoutCharacter(std::uint8_t vk);

// Forgets the cached layout, so the next call reads the active one again (after a layout change).
void ReloadLayout();
// Uses the named XKB layout (and variant) instead of the active one; "" goes back to the active one.
void UseLayout(const std::string& layout, const std::string& variant = "");

}  // namespace KeyCodes
}  // namespace orbeko
