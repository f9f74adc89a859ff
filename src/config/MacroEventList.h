#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/MacroRecord.h"

namespace orbeko {

// The event list of the macro editor, the same lines the page shows: key presses and releases,
// pauses and cursor movements, with the editor's rules for inserting, changing and storing them.
// Qt-free, so the rules are tested without a window.
class MacroEventList {
 public:
  // Line types, as the list control draws them.
  enum Type : int { kRelease = 2, kPress = 3, kPause = 4, kMove = 5 };
  struct Line {
    int type;
    std::uint32_t value;  // virtual key, milliseconds or packed movement (24 bits)
    bool operator==(const Line&) const = default;
  };

  // A merged or added pause never grows beyond this many milliseconds.
  static constexpr std::uint32_t kMaxMergedPause = 327670;
  // A changed pause keeps at most its 24 bits.
  static constexpr std::uint32_t kMaxPause = 0xFFFFFF;
  static constexpr int kMaxLoopCount = 65533;
  static constexpr int kMoveLimit = 32767;

  // The lines of a stored macro; loading stops at an event of a kind the editor does not know.
  static MacroEventList FromRecord(const MacroRecord& record);

  const std::vector<Line>& lines() const { return lines_; }
  int size() const { return static_cast<int>(lines_.size()); }
  bool empty() const { return lines_.empty(); }
  const Line& at(int index) const { return lines_[static_cast<std::size_t>(index)]; }
  void Clear() { lines_.clear(); }
  void Append(Line line) { lines_.push_back(line); }

  // The text a line shows: the key's name, "%d  ms", "(%d, %d)".
  static std::string LineText(const Line& line);

  // Each edit returns the line selected afterwards (-1: none), as the list shows it.
  // A press and its release in front of `selected`; nothing without a selection or a key.
  int InsertKey(int selected, std::uint8_t virtualKey);
  // The selected key line takes the new key and stays a press or a release.
  int ModifyKey(int selected, std::uint8_t virtualKey);
  // A pause in front of `selected` (never in front of the first line): added to a pause just before
  // it or to the selected pause when there is one, else a new line.
  int InsertPause(int selected, std::uint32_t milliseconds);
  int ModifyPause(int selected, std::uint32_t milliseconds);
  // A movement in front of `selected`, or at the end when nothing is selected.
  int InsertMove(int selected, int dx, int dy);
  int ModifyMove(int selected, int dx, int dy);
  // Removes the selected line; returns the line selected afterwards.
  int Delete(int selected);

  // A run of pauses becomes one pause of their sum (at most kMaxMergedPause).
  void MergeAdjacentPauses();

  // The record stored for the list: merges pauses, drops the pauses in front of the first other line.
  // The size field counts the lines before merging. Empty: nothing to store (false).
  bool ToRecord(std::int32_t id, const std::string& name, std::int32_t loop, MacroRecord& record);

  // The movement of a packed value.
  static void UnpackMove(std::uint32_t packed, int& dx, int& dy);
  // The loop value of the repeat-count box: 1 for text that is not a number or is 0, at most 65533
  // (negative numbers count as large ones).
  static std::int32_t LoopFromCountText(const std::string& text);
  // The count box's text after the periodic check: no leading zeros, 1 instead of nothing or 0, at most
  // 65533. `changedLeadingZeros` tells whether zeros were removed (the caret then goes to the end).
  static std::string NormalizeCountText(const std::string& text, bool* changedLeadingZeros = nullptr);
  // A pause box's text as milliseconds; false when the whole text is not a decimal number. Empty is 0.
  static bool ParsePause(const std::string& text, std::uint32_t& milliseconds);

 private:
  bool Valid(int index) const { return index >= 0 && index < size(); }
  int InsertLine(int index, Line line);

  std::vector<Line> lines_;
};

}  // namespace orbeko
