#pragma once

#include <cstdint>

namespace orbeko {

// Mouse events in the form the Windows low-level mouse hook reports them: a message number and the
// 32-bit mouse data. Every input backend translates its own events into these, so the hook logic and the
// codes stored in profiles stay those of the original program.
namespace MouseMessage {
inline constexpr std::uint32_t kMove = 0x200;
inline constexpr std::uint32_t kLeftDown = 0x201;
inline constexpr std::uint32_t kLeftUp = 0x202;
inline constexpr std::uint32_t kRightDown = 0x204;
inline constexpr std::uint32_t kRightUp = 0x205;
inline constexpr std::uint32_t kMiddleDown = 0x207;
inline constexpr std::uint32_t kMiddleUp = 0x208;
inline constexpr std::uint32_t kWheel = 0x20A;  // data: signed turn, +120 per notch away from the user
inline constexpr std::uint32_t kXDown = 0x20B;  // data: X button number << 16
inline constexpr std::uint32_t kXUp = 0x20C;

inline constexpr std::int32_t kWheelDelta = 120;  // one notch
// Mouse data of the two X buttons (1 = back, 2 = forward).
inline constexpr std::uint32_t kXButton1 = 1u << 16;
inline constexpr std::uint32_t kXButton2 = 2u << 16;
}  // namespace MouseMessage

// Mouse codes of the input hooks: what the intercept list holds and what 0x7EB and 0x40A carry for the
// mouse. Presses carry their Windows message number, X buttons add the button number << 16, the wheel is
// 0x20A << 8 plus 1 for a turn away from the user. Profiles and apply rely on these exact values.
namespace MouseCode {
inline constexpr std::uint32_t kLeft = MouseMessage::kLeftDown;
inline constexpr std::uint32_t kRight = MouseMessage::kRightDown;
inline constexpr std::uint32_t kMiddle = MouseMessage::kMiddleDown;
inline constexpr std::uint32_t kBack = MouseMessage::kXDown | MouseMessage::kXButton1;
inline constexpr std::uint32_t kForward = MouseMessage::kXDown | MouseMessage::kXButton2;
inline constexpr std::uint32_t kWheelUp = (MouseMessage::kWheel << 8) | 1;  // away from the user
inline constexpr std::uint32_t kWheelDown = MouseMessage::kWheel << 8;
}  // namespace MouseCode
// The values profiles and the apply sequence rely on.
static_assert(MouseCode::kLeft == 0x201 && MouseCode::kRight == 0x204 && MouseCode::kMiddle == 0x207);
static_assert(MouseCode::kBack == 0x1020B && MouseCode::kForward == 0x2020B);
static_assert(MouseCode::kWheelUp == 0x20A01 && MouseCode::kWheelDown == 0x20A00);

// The low-level keyboard hook's flag for a key release (the others are not produced here).
inline constexpr std::uint32_t kKeyFlagReleased = 0x80;

}  // namespace orbeko
