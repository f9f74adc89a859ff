/*
 * Turns a stored macro record into editable lines (press, release, pause, move) and back, and
 * carries out the editor's changes to those lines. Each edit takes the selected row and returns
 * the row to select next; -1 means no selection. Invalid selections leave the list unchanged.
 * ToRecord first merges neighbouring pauses, then writes the events, leaving out any leading
 * pauses and stopping at the record's event limit. The helpers check the loop-count and pause text
 * fields and bring them into range.
 */
#include "config/MacroEventList.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/TextUtil.h"

namespace orbeko {

namespace {

std::uint32_t AddPauses(std::uint32_t a, std::uint32_t b) {
  // Added in 64 bits so two large pauses cannot wrap before the cap is applied.
  return std::min<std::uint64_t>(std::uint64_t{a} + b, MacroEventList::kMaxMergedPause);
}

// A decimal integer filling the whole text (a sign allowed), as a 64-bit value.
bool ParseWhole(const std::string& text, long long& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars rejects a leading '+', so it is skipped here; a text such as "12a" fails, because
  // the parse must end at the last character.
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

}  // namespace

MacroEventList MacroEventList::FromRecord(const MacroRecord& record) {
  MacroEventList list;
  for (int i = 0; i < record.EventCount(); ++i) {
    const std::uint32_t e = record.events[i];
    const std::uint32_t value = MacroEventValue(e);
    switch (MacroEventKind(e)) {
      case kMacroKeyDown:
        list.Append({kPress, value});
        break;
      case kMacroKeyUp:
        list.Append({kRelease, value});
        break;
      case kMacroPause:
        list.Append({kPause, value});
        break;
      case kMacroMove:
        list.Append({kMove, value});
        break;
      default:
        // The list stops at the first event kind the editor does not know, even when known events
        // follow it.
        return list;  // not an editor event: the rest is not shown
    }
  }
  return list;
}

std::string MacroEventList::LineText(const Line& line) {
  switch (line.type) {
    case kPress:
    case kRelease:
      return MacroKeyName(line.value);
    case kPause:
      return std::to_string(line.value) + "  ms";
    case kMove: {
      int dx = 0, dy = 0;
      UnpackMove(line.value, dx, dy);
      return "(" + std::to_string(dx) + ", " + std::to_string(dy) + ")";
    }
    default:
      return {};
  }
}

int MacroEventList::InsertLine(int index, Line line) {
  // Out-of-range indexes are clamped: a negative index inserts at the front, and one past the end
  // appends.
  index = std::clamp(index, 0, size());
  lines_.insert(lines_.begin() + index, line);
  return index;
}

int MacroEventList::InsertKey(int selected, std::uint8_t virtualKey) {
  // A valid selection is needed, so a key cannot be added to an empty list.
  if (!Valid(selected) || virtualKey == 0) return selected;
  InsertLine(selected, {kPress, virtualKey});
  // The release goes right after the press, and its row is returned as the new selection.
  return InsertLine(selected + 1, {kRelease, virtualKey});
}

int MacroEventList::ModifyKey(int selected, std::uint8_t virtualKey) {
  if (!Valid(selected) || virtualKey == 0) return selected;
  Line& line = lines_[static_cast<std::size_t>(selected)];
  if (line.type == kPress || line.type == kRelease) line.value = virtualKey;
  return selected;
}

int MacroEventList::InsertPause(int selected, std::uint32_t milliseconds) {
  // No pause is added before the first line, matching ToRecord, which drops leading pauses.
  if (!Valid(selected) || selected == 0) return selected;
  milliseconds &= 0xFFFFFF;
  Line& before = lines_[static_cast<std::size_t>(selected - 1)];
  // The pause above the selection is extended first. Example: for [press A, pause 10, release A],
  // selecting row 2 and adding 5 makes row 1 a pause of 15, and row 1 is returned.
  if (before.type == kPause) {
    before.value = AddPauses(before.value, milliseconds);
    return selected - 1;
  }
  Line& line = lines_[static_cast<std::size_t>(selected)];
  if (line.type == kPause) {
    line.value = AddPauses(line.value, milliseconds);
    return selected;
  }
  return InsertLine(selected, {kPause, milliseconds});
}

int MacroEventList::ModifyPause(int selected, std::uint32_t milliseconds) {
  if (!Valid(selected) || at(selected).type != kPause) return selected;
  // Unlike an inserted pause, an edited value is capped at kMaxPause rather than masked to 24
  // bits.
  lines_[static_cast<std::size_t>(selected)].value = std::min(milliseconds, kMaxPause);
  return selected;
}

int MacroEventList::InsertMove(int selected, int dx, int dy) {
  const Line move{kMove, PackMove(dx, dy)};
  // Without a valid selection the move is appended, so this is the only insert that works on an
  // empty list.
  return InsertLine(Valid(selected) ? selected : size(), move);
}

int MacroEventList::ModifyMove(int selected, int dx, int dy) {
  if (!Valid(selected) || at(selected).type != kMove) return selected;
  lines_[static_cast<std::size_t>(selected)].value = PackMove(dx, dy);
  return selected;
}

int MacroEventList::Delete(int selected) {
  if (!Valid(selected)) return -1;
  lines_.erase(lines_.begin() + selected);
  // The list control selects nothing after a deletion.
  return -1;
}

void MacroEventList::MergeAdjacentPauses() {
  // The index is not advanced after a merge, so a run of three pauses becomes one.
  for (std::size_t i = 0; i + 1 < lines_.size();) {
    if (lines_[i].type == kPause && lines_[i + 1].type == kPause) {
      lines_[i].value = AddPauses(lines_[i].value, lines_[i + 1].value);
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i + 1));
    } else {
      ++i;
    }
  }
}

bool MacroEventList::ToRecord(std::int32_t id, const std::string& name, std::int32_t loop, MacroRecord& record) {
  const int before = size();
  // An empty list is refused before any change, so the record is left as it was.
  if (before == 0) return false;
  // This changes the list itself, so the editor shows the merged pauses after a save.
  MergeAdjacentPauses();
  std::memset(&record, 0, sizeof record);
  record.size = 4100 + 4 * before;
  record.magic = kMacroMagic;
  record.id = id;
  record.loop = loop;
  bool started = false;
  for (const Line& line : lines_) {
    if (!started && line.type == kPause) continue;  // a macro never starts with a pause
    started = true;
    // Events past kMacroMaxEvents are dropped without error.
    if (record.count >= kMacroMaxEvents) break;
    std::uint32_t event = line.value;
    switch (line.type) {
      case kPress:
        event = MakeMacroEvent(kMacroKeyDown, line.value);
        break;
      case kRelease:
        event = MakeMacroEvent(kMacroKeyUp, line.value);
        break;
      case kPause:
        event = MakeMacroEvent(kMacroPause, line.value);
        break;
      case kMove:
        event = MakeMacroEvent(kMacroMove, line.value);
        break;
      default:
        break;
    }
    record.events[record.count++] = event;
  }
  record.SetName(name);
  return true;
}

void MacroEventList::UnpackMove(std::uint32_t packed, int& dx, int& dy) {
  // Sign and magnitude: bits 0..10 hold |dx| and bit 11 its sign, bits 12..22 hold |dy| and bit 23
  // its sign. Example: 0x805 gives dx = -5 and dy = 0.
  dx = static_cast<int>(packed & 0x7FF);
  if (packed & 0x800) dx = -dx;
  dy = static_cast<int>((packed >> 12) & 0x7FF);
  if (packed & 0x800000) dy = -dy;
}

std::int32_t MacroEventList::LoopFromCountText(const std::string& text) {
  long long value = 0;
  // Text that is not a number, or 0, becomes a single run; negative values and values above the
  // limit become kMaxLoopCount.
  if (!ParseWhole(text, value) || value == 0) return 1;
  if (value < 0 || value > kMaxLoopCount) return kMaxLoopCount;
  return static_cast<std::int32_t>(value);
}

std::string MacroEventList::NormalizeCountText(const std::string& text, bool* changedLeadingZeros) {
  std::string t = text;
  const std::size_t zeros = t.find_first_not_of('0');
  // Example: "007" becomes "7" and reports a change, while "000" becomes "", which does not parse
  // and so gives "1".
  t.erase(0, zeros == std::string::npos ? t.size() : zeros);
  if (changedLeadingZeros) *changedLeadingZeros = t.size() != text.size();
  long long value = 0;
  if (!ParseWhole(t, value) || value == 0) return "1";
  if (value < 0 || value > kMaxLoopCount) return std::to_string(kMaxLoopCount);
  return t;
}

bool MacroEventList::ParsePause(const std::string& text, std::uint32_t& milliseconds) {
  // An empty field counts as a valid pause of 0 ms.
  if (text.empty()) {
    milliseconds = 0;
    return true;
  }
  long long value = 0;
  if (!ParseWhole(text, value)) return false;
  milliseconds = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace orbeko
