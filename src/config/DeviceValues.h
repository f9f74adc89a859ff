#pragma once

// The values a profile stores for the mouse's settings, named once for the pages that offer them, the
// apply sequence that sends them and the command line that prints them. Plain C++: the skin generator
// includes it too.

#include <array>
#include <cstdint>

namespace orbeko {

// A profile's ledMode. The field stays a plain int32 (a file may hold any number); these are the modes
// the lighting page offers, numbered as the files store them.
enum LedMode : std::int32_t {
  kLedSteady = 1,
  kLedBreathing = 2,
  kLedApmBreathing = 3,  // the second breathing style
  kLedSpectrum = 4,
  kLedOff = 5,
};
inline constexpr int kLedModeCount = 5;

// The DPI values the button settings page offers, one button each, ascending; a profile's dpiLevels holds
// the enabled ones.
inline constexpr std::array<std::int32_t, 8> kDpiSteps{500, 750, 1000, 1250, 1500, 1750, 2000, 3000};
inline constexpr int kDpiStepCount = static_cast<int>(kDpiSteps.size());

// A profile's reportRate is the report interval in milliseconds, which is also the code SetReportRate sends.
// The page offers these, one button each (125, 500 and 1000 reports per second).
inline constexpr std::array<std::int32_t, 3> kReportIntervals{8, 2, 1};
// The codes the mouse takes; SetReportRate sends any other as kFallbackReportRateCode.
inline constexpr std::array<std::int32_t, 4> kReportRateCodes{1, 2, 4, 8};
inline constexpr std::int32_t kFallbackReportRateCode = 2;

// Reports per second of a report interval; 0 for an interval that is not positive.
constexpr int ReportsPerSecond(std::int32_t intervalMs) {
  return intervalMs > 0 ? 1000 / intervalMs : 0;
}

// A profile's wheelScrollLines for one screen per notch instead of a number of lines.
inline constexpr std::int32_t kScreenPerNotch = -1;

}  // namespace orbeko
