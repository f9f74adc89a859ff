#pragma once

#include <cstdint>

class QKeyEvent;

namespace orbeko {

// Key events a window receives itself (where no input hook sees the keyboard, as under Wayland) in
// the form the hooks report: a Windows virtual-key code and the hook's event flags.
namespace QtKeyEvents {

inline constexpr std::uint32_t kFlagAltDown = 0x20;
inline constexpr std::uint32_t kFlagReleased = 0x80;

// The virtual key of the event's physical key (from its scan code where the platform gives one, else
// from Qt's key); letters follow the layout as Windows does. 0 for a key without one.
std::uint8_t VirtualKeyOf(const QKeyEvent& event);
// Released (bit 7) and Alt held (bit 5).
std::uint32_t HookFlagsOf(const QKeyEvent& event);

}  // namespace QtKeyEvents
}  // namespace orbeko
