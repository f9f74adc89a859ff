#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orbeko {

// One macro event: kind in bits 24..31, value in bits 0..23.
inline constexpr std::uint32_t kMacroKeyDown = 0xC0;  // value: virtual-key code (mouse: 1, 2, 4)
inline constexpr std::uint32_t kMacroKeyUp = 0xE0;
inline constexpr std::uint32_t kMacroPause = 0xA0;  // value: milliseconds
inline constexpr std::uint32_t kMacroMove = 0x40;   // value: packed offsets

constexpr std::uint32_t MacroEventKind(std::uint32_t event) {
  return event >> 24;
}
constexpr std::uint32_t MacroEventValue(std::uint32_t event) {
  return event & 0xFFFFFF;
}
constexpr std::uint32_t MakeMacroEvent(std::uint32_t kind, std::uint32_t value) {
  return (kind << 24) | (value & 0xFFFFFF);
}
// Cursor movement: |dx| in bits 0..10, bit 11 dx < 0, |dy| in bits 12..22, bit 23 dy < 0; magnitudes keep
// their low 11 bits.
constexpr std::uint32_t PackMove(int dx, int dy) {
  const std::uint32_t ax = static_cast<std::uint32_t>(dx < 0 ? -dx : dx) & 0x7FF;
  const std::uint32_t ay = static_cast<std::uint32_t>(dy < 0 ? -dy : dy) & 0x7FF;
  return ax | (dx < 0 ? 0x800u : 0u) | (ay << 12) | (dy < 0 ? 0x800000u : 0u);
}

inline constexpr int kMacroMaxEvents = 1000;
inline constexpr int kMacroNameUnits = 40;
inline constexpr std::uint32_t kMacroMagic = 0xE8E80010;
inline constexpr std::int32_t kMacroMinSize = 4104;
inline constexpr std::uint32_t kLoopContinuousA = 0xFFFE;
inline constexpr std::uint32_t kLoopContinuousB = 0xFFFF;

// A macro: 4104 bytes, the same image in memory, in Macro.cfg and in export files.
struct MacroRecord {
  std::int32_t size;    // 4100 + 4 x the editor's lines; valid when at least 4104
  std::uint32_t magic;  // kMacroMagic; high half 0xE8E8 = written by this program; 0 = free slot
  std::int32_t id;      // group << 24 | tick & 0xFFFFFF; 0 = free slot for import
  std::int32_t reserved;
  std::int32_t loop;   // 1..65533 repetitions, or 0xFFFE / 0xFFFF
  std::int32_t count;  // valid entries of events (files may hold anything: use EventCount())
  std::uint32_t events[kMacroMaxEvents];
  char16_t name[kMacroNameUnits];

  // The number of events that may be read: count clamped to 0..1000, whatever the file said.
  int EventCount() const { return count < 0 ? 0 : (count > kMacroMaxEvents ? kMacroMaxEvents : count); }
  int Group() const { return static_cast<int>(static_cast<std::uint32_t>(id) >> 24); }
  bool IsFree() const { return magic == 0; }
  // A record the lists show: long enough, or written by this program.
  bool IsInUse() const { return size >= kMacroMinSize || (magic >> 16) == 0xE8E8; }
  std::string Name() const;
  void SetName(const std::string& text);
};
static_assert(sizeof(MacroRecord) == 4104);
static_assert(offsetof(MacroRecord, size) == 0);
static_assert(offsetof(MacroRecord, magic) == 4);
static_assert(offsetof(MacroRecord, id) == 8);
static_assert(offsetof(MacroRecord, reserved) == 12);
static_assert(offsetof(MacroRecord, loop) == 16);
static_assert(offsetof(MacroRecord, count) == 20);
static_assert(offsetof(MacroRecord, events) == 24);
static_assert(offsetof(MacroRecord, name) == 4024);

// The game preset groups 1..22 (the top byte of a macro id); 22 is shown at start.
inline constexpr int kMacroGroupCount = 22;
inline constexpr int kMacroStartGroup = 22;
// The group menu text and the group button text in the interface language; "" outside 1..22.
std::string MacroGroupMenuText(int group);
std::string MacroGroupButtonText(int group);

// The display name of a key event's virtual-key code (its low byte), from the editor's fixed table;
// "" when it is not there.
std::string MacroKeyName(std::uint32_t value);

}  // namespace orbeko
