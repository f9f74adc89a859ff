#pragma once

// Every window message number the program posts, in one place, with what its two parameters carry.
// Numbers are fixed (stored habits of the original program and of the menu library); the compile-time
// check below refuses one number given two meanings.

#include <array>
#include <cstdint>
#include <string_view>

namespace orbeko::msg {

struct Entry {
  std::uint32_t number;
  std::string_view name;
};

inline constexpr std::uint32_t kSetLanguage =
    0x401;  // popup / window: wParam 272 at start, lParam 1..12 (0: popup closed)
inline constexpr std::uint32_t kRecordedInput = 0x40A;      // hooks: wParam virtual key or mouse code, lParam key flags
inline constexpr std::uint32_t kApplyProgress = 0x42B;      // apply worker -> progress window: wParam percent
inline constexpr std::uint32_t kBarReleased = 0x450;        // progress bar -> owner
inline constexpr std::uint32_t kListSelChange = 0x465;      // list -> owner: wParam control id, lParam selection
inline constexpr std::uint32_t kTrayEvent = 0x46C;          // tray icon, second start -> main window: lParam mouse code
inline constexpr std::uint32_t kListEditCommitted = 0x470;  // list -> owner: wParam control id, lParam line
inline constexpr std::uint32_t kStatsMouseEvent = 0x4C9;    // main window -> statistics: wParam mouse code
inline constexpr std::uint32_t kStatsCursorSample = 0x4CA;  // sampler -> statistics: cursor sampled
inline constexpr std::uint32_t kRulesMenuChosen = 0x4E0;    // rules window's popups -> it: lParam item id
inline constexpr std::uint32_t kMenuChosen = 0x501;         // menu library -> owner: lParam low 16 bits item id
inline constexpr std::uint32_t kApplySucceeded = 0x703;     // apply worker -> main window
inline constexpr std::uint32_t kApplyFailed = 0x704;        // apply worker -> main window: lParam failure code
inline constexpr std::uint32_t kArrivalOpened = 0x705;      // arrival opener -> main window: lParam 1 opened, 0 gave up
inline constexpr std::uint32_t kButtonActivity = 0x7EB;     // hooks -> main window: wParam mouse code
inline constexpr std::uint32_t kSliderChanged = 0x800;      // slider -> owner
inline constexpr std::uint32_t kShowHint = 0x805;           // pages -> main window: lParam hint number
inline constexpr std::uint32_t kRestoreDefaults = 0x806;    // support page -> main window

inline constexpr std::array<Entry, 18> kAll{{
    {kSetLanguage, "set language"},
    {kRecordedInput, "recorded input"},
    {kApplyProgress, "apply progress"},
    {kBarReleased, "progress bar released"},
    {kListSelChange, "list selection changed"},
    {kTrayEvent, "tray event"},
    {kListEditCommitted, "list edit committed"},
    {kStatsMouseEvent, "statistics: mouse event"},
    {kStatsCursorSample, "statistics: cursor sampled"},
    {kRulesMenuChosen, "rules window: menu item chosen"},
    {kMenuChosen, "menu item chosen"},
    {kApplySucceeded, "apply succeeded"},
    {kApplyFailed, "apply failed"},
    {kArrivalOpened, "mouse opened after arrival"},
    {kButtonActivity, "button activity"},
    {kSliderChanged, "slider changed"},
    {kShowHint, "show hint"},
    {kRestoreDefaults, "restore defaults"},
}};

constexpr bool AllDistinct() {
  for (std::size_t i = 0; i < kAll.size(); ++i) {
    for (std::size_t j = i + 1; j < kAll.size(); ++j) {
      if (kAll[i].number == kAll[j].number) return false;
    }
  }
  return true;
}
static_assert(AllDistinct(), "a message number is used with two meanings");

}  // namespace orbeko::msg
