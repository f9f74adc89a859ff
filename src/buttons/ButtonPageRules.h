#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/DeviceValues.h"
#include "config/ProfileConfig.h"

namespace orbeko {

// The rules of the button settings page that do not need a window.

inline constexpr int kMaxDpiLevels = 5;
using DpiChecks = std::array<bool, kDpiSteps.size()>;

// A click on DPI button `clicked`: between one and five levels stay enabled.
void ClickDpiLevel(DpiChecks& checks, int clicked);
// The profile's DPI list from the checked buttons: their values in ascending order, then zeros.
void WriteDpiList(const DpiChecks& checks, std::int32_t (&levels)[kDpiLevelCount]);
// The buttons checked for a DPI list: those whose value is among its first five entries.
DpiChecks DpiChecksOf(const std::int32_t (&levels)[kDpiLevelCount]);

// The report interval (8, 2, 1 ms) of a rate button (125, 500, 1000 reports per second) and back; 0
// for anything else.
int ReportIntervalOfRate(int rate);
int RateOfReportInterval(int interval);

inline constexpr int kMinScrollLines = 1;
inline constexpr int kMaxScrollLines = 30;

// The lines box's text put in range: leading zeros go, an empty box is 1, more than 30 is 30.
struct ScrollLinesText {
  std::string text;
  int lines;
};
ScrollLinesText NormalizeScrollLinesText(std::string text);

}  // namespace orbeko
