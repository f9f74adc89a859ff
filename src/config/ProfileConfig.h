#pragma once

#include <cstddef>
#include <cstdint>

#include "config/DeviceValues.h"
#include "config/FunctionCatalogue.h"

namespace orbeko {

inline constexpr std::uint32_t kProfileMagic = 0x80807316;
inline constexpr int kDpiLevelCount = 8;
inline constexpr int kDpiLevelsSent = 5;

// The current profile: every setting of the mouse and the pointer; also the exact content of a profile
// file (25308 bytes, little-endian).
struct ProfileConfig {
  std::uint32_t magic;
  ButtonAssignment buttons[kButtonCount];
  std::int32_t dpiLevels[kDpiLevelCount];  // packed from index 0, unused entries 0
  std::uint8_t reserved0[40];
  std::int32_t sensorHeight;             // 1..30, shown and stored, never sent
  std::int32_t reportRate;               // report interval in ms: 1, 2 or 8 (kReportIntervals)
  std::int32_t ledMode;                  // LedMode, 1..5
  std::uint32_t ledColor;                // 0x00BBGGRR
  std::int32_t ledCustomColor;           // 1 picked freely, 0 a preset swatch
  std::int32_t ledSwatchIndex;           // 0..25
  std::int32_t bodyLight;                // 1 on
  std::int32_t enhancePointerPrecision;  // 1 on
  std::int32_t pointerSpeed;             // 1..20
  std::int32_t ledBrightness;            // 1..10
  std::int32_t breathingSpeed;           // 1..5
  std::int32_t wheelScrollLines;         // 1..30, kScreenPerNotch
};
static_assert(sizeof(ProfileConfig) == 25308);
static_assert(offsetof(ProfileConfig, magic) == 0);
static_assert(offsetof(ProfileConfig, buttons) == 4);
static_assert(offsetof(ProfileConfig, buttons) + 7 * sizeof(ButtonAssignment) == 4 + 3148 * 7);
static_assert(offsetof(ProfileConfig, dpiLevels) == 25188);
static_assert(offsetof(ProfileConfig, reserved0) == 25220);
static_assert(offsetof(ProfileConfig, sensorHeight) == 25260);
static_assert(offsetof(ProfileConfig, reportRate) == 25264);
static_assert(offsetof(ProfileConfig, ledMode) == 25268);
static_assert(offsetof(ProfileConfig, ledColor) == 25272);
static_assert(offsetof(ProfileConfig, ledCustomColor) == 25276);
static_assert(offsetof(ProfileConfig, ledSwatchIndex) == 25280);
static_assert(offsetof(ProfileConfig, bodyLight) == 25284);
static_assert(offsetof(ProfileConfig, enhancePointerPrecision) == 25288);
static_assert(offsetof(ProfileConfig, pointerSpeed) == 25292);
static_assert(offsetof(ProfileConfig, ledBrightness) == 25296);
static_assert(offsetof(ProfileConfig, breathingSpeed) == 25300);
static_assert(offsetof(ProfileConfig, wheelScrollLines) == 25304);

inline constexpr std::uint32_t kSlotMagic = 0x0000BEBE;
inline constexpr int kProfileCount = 5;

// One slot of ConfigInfo.cfg (1604 bytes): whether the profile is in use and active, where its file
// lies and which macro each of its buttons runs.
struct ProfileSlot {
  std::uint32_t slotMagic;  // kSlotMagic: the slot is in use
  std::int32_t active;      // 1: the current profile
  std::uint8_t reserved0[524];
  char16_t profilePath[kPathUnits];  // rebuilt at every start
  std::uint8_t reserved1[520];
  std::int32_t buttonMacroIds[kButtonCount];  // 0 = none
};
static_assert(sizeof(ProfileSlot) == 1604);
static_assert(offsetof(ProfileSlot, slotMagic) == 0);
static_assert(offsetof(ProfileSlot, active) == 4);
static_assert(offsetof(ProfileSlot, reserved0) == 8);
static_assert(offsetof(ProfileSlot, profilePath) == 532);
static_assert(offsetof(ProfileSlot, reserved1) == 1052);
static_assert(offsetof(ProfileSlot, buttonMacroIds) == 1572);

// ConfigInfo.cfg: the five slots, slot i for profile i + 1 (8020 bytes).
struct ProfileStore {
  ProfileSlot slots[kProfileCount];
};
static_assert(sizeof(ProfileStore) == 8020);

// The export file: the current profile followed by the whole store.
inline constexpr std::size_t kExportFileSize = sizeof(ProfileConfig) + sizeof(ProfileStore);
static_assert(kExportFileSize == 33328);

// Every byte zero, then the factory settings; button names in the current interface language.
void FillDefaultProfile(ProfileConfig& profile);

}  // namespace orbeko
