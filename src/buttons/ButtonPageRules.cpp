/*
 * Holds the window-free rules of the button page. They cover DPI buttons and the profile's DPI
 * list in both directions, converting a report rate to its interval and back, and putting the
 * wheel-lines text in range.
 */
#include "buttons/ButtonPageRules.h"

#include <algorithm>
#include <cstdlib>

namespace orbeko {

// Uses n, the number of checked buttons before the click. An unchecked button becomes checked only
// while n < 5, and a checked one is cleared only while n > 1. An out-of-range click is ignored.
void ClickDpiLevel(DpiChecks& checks, int clicked) {
  if (clicked < 0 || clicked >= kDpiStepCount) return;
  const auto n = std::count(checks.begin(), checks.end(), true);
  bool& button = checks[static_cast<std::size_t>(clicked)];
  if (!button) {
    button = n < kMaxDpiLevels;  // a sixth level cannot be added
  } else if (n > 1) {
    button = false;  // a checked one can be removed, but the last enabled level stays
  }
}

// Entries follow the order of kDpiSteps. Filling stops at kDpiLevelCount, and the rest stay 0.
void WriteDpiList(const DpiChecks& checks, std::int32_t (&levels)[kDpiLevelCount]) {
  std::fill(std::begin(levels), std::end(levels), 0);
  int next = 0;
  for (int i = 0; i < kDpiStepCount && next < kDpiLevelCount; ++i) {
    if (checks[static_cast<std::size_t>(i)]) levels[next++] = kDpiSteps[static_cast<std::size_t>(i)];
  }
}

DpiChecks DpiChecksOf(const std::int32_t (&levels)[kDpiLevelCount]) {
  DpiChecks checks{};
  for (int i = 0; i < kDpiStepCount; ++i) {
    // Only the first min(5, kDpiLevelCount) entries are compared, so later entries never check a
    // button.
    for (int k = 0; k < std::min(kMaxDpiLevels, kDpiLevelCount); ++k) {
      if (levels[k] == kDpiSteps[static_cast<std::size_t>(i)]) checks[static_cast<std::size_t>(i)] = true;
    }
  }
  return checks;
}

// Uses a linear search. The first offered interval with that rate wins, and an unmatched rate
// gives 0.
int ReportIntervalOfRate(int rate) {
  for (const std::int32_t interval : kReportIntervals) {
    if (ReportsPerSecond(interval) == rate) return interval;
  }
  return 0;
}

int RateOfReportInterval(int interval) {
  const bool offered = std::find(kReportIntervals.begin(), kReportIntervals.end(), interval) != kReportIntervals.end();
  return offered ? ReportsPerSecond(interval) : 0;
}

ScrollLinesText NormalizeScrollLinesText(std::string text) {
  while (!text.empty() && text.front() == '0') text.erase(text.begin());
  // An empty box, or one holding only zeros, becomes {"1", 1}.
  if (text.empty()) return {"1", 1};
  // The box takes digits only; a long run of them is still "more than 30".
  int lines = text.size() > 2 ? kMaxScrollLines : static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
  lines = std::clamp(lines, kMinScrollLines, kMaxScrollLines);
  return {std::to_string(lines), lines};
}

}  // namespace orbeko
