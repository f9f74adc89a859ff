#pragma once

#include <cstdint>

namespace orbeko {

// Mouse codes of the input hooks: what the intercept list holds and what 0x7EB and 0x40A carry for the
// mouse. Presses carry their Windows message number, X buttons add the button number << 16, the wheel is
// 0x20A << 8 plus 1 for a turn away from the user. Profiles and apply rely on these exact values.
namespace MouseCode {
inline constexpr std::uint32_t kLeft = 0x201;
inline constexpr std::uint32_t kRight = 0x204;
inline constexpr std::uint32_t kMiddle = 0x207;
inline constexpr std::uint32_t kBack = 0x1020B;     // X button 1
inline constexpr std::uint32_t kForward = 0x2020B;  // X button 2
inline constexpr std::uint32_t kWheelUp = 0x20A01;  // away from the user
inline constexpr std::uint32_t kWheelDown = 0x20A00;
}  // namespace MouseCode

// The PC-side intercept list of the input hooks: the mouse events of buttons whose function runs on the PC.
class InterceptList {
 public:
  virtual ~InterceptList() = default;
  // remove 0: add the event, 1: remove it.
  virtual void SetIntercept(std::uint32_t mouseEvent, int remove) = 0;
};

}  // namespace orbeko
