#include "app/HoverHints.h"

#include <array>
#include <string_view>

#include "config/FunctionCatalogue.h"
#include "config/UiText.h"

namespace orbeko {

namespace {

constexpr int kFirstButtonHint = 19;
constexpr int kLastButtonHint = 25;

// Hint numbers run through the interface texts in their table order: each run names the text of its
// first hint and takes that many entries from there, the table's keyless entries included (they stay
// empty). Numbers outside every run show nothing.
struct HintRun {
  int firstHint;
  std::string_view firstKey;
  std::size_t count;
};
constexpr HintRun kHintRuns[] = {
    {1, "str_main", 18},          // tabs, profile buttons, apply, the button page's labels
    {26, "str_ledspe", 7},        // lighting modes and sliders
    {37, "str_led_body_on", 20},  // lighting switches, the macro page (42, 43 and 56 keyless)
    {57, "str_cups", 3},          // statistics page, update
    {60, "str_orbekoWeb", 1},     // the support page's actions, in its own order
    {61, "str_importFile", 2},
    {63, "str_defaultname", 1},
    {64, "str_dpi_setting", 16},  // section captions and labels
    {83, "str_proximity_sensing", 11},
};

constexpr std::size_t EntryIndex(std::string_view key) {
  for (std::size_t i = 0; i < kUiTextEntries.size(); ++i) {
    if (kUiTextEntries[i] == key) return i;
  }
  throw "a hint run starts at a key the interface texts do not have";
}

// Interface text keys by hint number; empty entries are slots no key fills.
constexpr std::array<std::string_view, 100> kHintKeys = [] {
  std::array<std::string_view, 100> keys{};
  for (const HintRun& run : kHintRuns) {
    const std::size_t entry = EntryIndex(run.firstKey);
    if (entry + run.count > kUiTextEntries.size()) throw "a hint run goes past the interface texts";
    for (std::size_t i = 0; i < run.count; ++i) {
      const std::size_t hint = static_cast<std::size_t>(run.firstHint) + i;
      if (hint >= static_cast<std::size_t>(kFirstButtonHint) && hint <= static_cast<std::size_t>(kLastButtonHint)) {
        throw "a hint run covers the buttons' hints";
      }
      if (hint == 0 || hint >= keys.size() || !keys[hint].empty()) throw "hint runs overlap or leave 1..99";
      keys[hint] = kUiTextEntries[entry + i];
    }
  }
  return keys;
}();

}  // namespace

std::string HoverHintText(int hint, ProfileConfig& profile) {
  if (hint >= kFirstButtonHint && hint <= kLastButtonHint) {
    const int index = hint - kFirstButtonHint;
    ButtonAssignment& button = profile.buttons[index];
    std::string shown = HoverName(button, index);
    if (shown != DisplayNameOf(button)) SetDisplayName(button, shown);
    return shown;
  }
  if (hint < 0 || hint >= static_cast<int>(kHintKeys.size()) || kHintKeys[static_cast<std::size_t>(hint)].empty()) {
    return {};
  }
  return UiTextOf(kHintKeys[static_cast<std::size_t>(hint)]);
}

}  // namespace orbeko
