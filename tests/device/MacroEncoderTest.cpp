/*
 * Turns macro records into the byte stream the mouse takes by way of EncodeMacroStream, and checks
 * that stream and its returned size against hand-built records. Small helpers build each event
 * with MakeMacroEvent, and Record wraps the events in a zeroed MacroRecord with the header fields
 * set. Body prints only bytes 2 onward up to the last non-zero byte, so each expected string
 * leaves out the loop bytes and the zero padding. Further tests cover the loop bytes, the size
 * steps, the cut of long or badly counted records, and the key-to-HID-usage table in both
 * directions.
 */
#include "device/MacroEncoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace orbeko {
namespace {

std::uint32_t Down(int vk) {
  return MakeMacroEvent(kMacroKeyDown, static_cast<std::uint32_t>(vk));
}
std::uint32_t Up(int vk) {
  return MakeMacroEvent(kMacroKeyUp, static_cast<std::uint32_t>(vk));
}
std::uint32_t Pause(std::uint32_t ms) {
  return MakeMacroEvent(kMacroPause, ms);
}
std::uint32_t Move(int dx, int dy) {
  return MakeMacroEvent(kMacroMove, PackMove(dx, dy));
}

MacroRecord Record(const std::vector<std::uint32_t>& events, std::int32_t loop = 1) {
  MacroRecord r;
  // Zeroing first keeps the unused event slots and any padding at zero, so nothing past count can
  // reach the stream.
  std::memset(&r, 0, sizeof r);
  r.size = 4104;
  r.magic = kMacroMagic;
  r.loop = loop;
  r.count = static_cast<std::int32_t>(events.size());
  // The events array is not bounds-checked here, so callers pass at most the record's 1000 events.
  std::copy(events.begin(), events.end(), r.events);
  return r;
}

// The stream bytes from offset 2 up to the last non-zero byte, as hex (trailing zero bytes are not shown).
std::string Body(const MacroStreamBytes& s) {
  std::size_t end = s.size();
  while (end > 2 && s[end - 1] == 0) --end;
  std::string out;
  for (std::size_t i = 2; i < end; ++i) {
    char buf[4];
    // Four bytes hold two hex digits, the space and the terminator; the last trailing space is
    // removed after the loop.
    std::snprintf(buf, sizeof buf, "%02X ", s[i]);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

TEST(MacroEncoderTest, EventsToStreamBytesAndSize) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> events;
    const char* body;
    int size;
  } cases[] = {
      {"empty", {}, "", 33},
      {"press_pause_release", {Down(0x41), Pause(100), Up(0x41)}, "06 04 81 04", 33},
      {"move_then_pause", {Move(3, -2), Pause(50)}, "00 04 00 03 00 07 00 02 00 01 00 05", 33},
      {"pause_5ms_adds_nothing", {Down(0x41), Pause(5)}, "01 04", 33},
      {"pause_1270ms_adds_63", {Down(0x41), Pause(1270)}, "40 04", 33},
      {"pause_1271ms", {Down(0x41), Pause(1271)}, "01 04 00 01 00 3F", 33},
      {"pause_1310700ms_last_of_20ms_units", {Down(0x41), Pause(1310700)}, "01 04 00 01 FF FF", 33},
      {"pause_1310701ms_first_of_50ms_units", {Down(0x41), Pause(1310701)}, "01 04 00 02 66 66", 33},
      {"pause_2000000ms", {Down(0x41), Pause(2000000)}, "01 04 00 02 9C 40", 33},
      {"pause_3276750ms_last_of_50ms_units", {Down(0x41), Pause(3276750)}, "01 04 00 02 FF FF", 33},
      {"pause_5000000ms", {Down(0x41), Pause(5000000)}, "01 04 00 03 C3 50", 33},
      {"pause_7000000ms_empty_cell", {Down(0x41), Pause(7000000), Up(0x41)}, "01 04 00 00 81 04", 33},
      {"first_event_pause", {Pause(70000), Down(0x0D)}, "00 03 00 2C 01 28", 33},  // (70000 & 0xFFFF) / 100
      {"unknown_key_usage_0", {Down(0x10), Up(0x07)}, "01 00 81", 33},
      {"mouse_buttons", {Down(1), Up(1), Down(2), Down(4)}, "01 F0 81 F0 01 F1 01 F2", 33},
      {"negative_zero_is_positive", {MakeMacroEvent(kMacroMove, 0x800800)}, "00 04 00 00 00 06", 33},
      {"short_move_pause_is_10ms", {Move(1, 1), Pause(3)}, "00 04 00 01 00 06 00 01 00 01 00 01", 33},
      // 6553500 ms is the last pause after a move written in 10 ms units (only its low 16 bits fit).
      {"move_pause_6553500_last_in_10ms_units",
       {Move(1, 1), Pause(6553500), Down(0x41)},
       "00 04 00 01 00 06 00 01 00 01 FF F6 01 04",
       33},
      {"long_move_pause_above_6553500",
       {Move(1, 1), Pause(7000000), Down(0x41)},
       "00 04 00 01 00 06 00 01 00 00 00 00 01 04",
       33},
      {"other_kind_empty_cell", {MakeMacroEvent(0x11, 5), Down(0x41)}, "00 00 01 04", 33},
  };
  for (const auto& c : cases) {
    MacroStreamBytes stream;
    // The case name is streamed into each failure message so a failing row can be told apart from
    // the others.
    EXPECT_EQ(EncodeMacroStream(Record(c.events), stream), c.size) << c.name;
    EXPECT_EQ(Body(stream), c.body) << c.name;
  }
}

TEST(MacroEncoderTest, LoopBytesAndSizeSteps) {
  MacroStreamBytes stream;
  EncodeMacroStream(Record({}, 0xFFFE), stream);
  // The loop value is stored high byte first in bytes 0 and 1: 0xFFFE gives 0xFF then 0xFE.
  EXPECT_EQ(stream[0], 0xFF);
  EXPECT_EQ(stream[1], 0xFE);
  // s = 2 + 2 per key: 10 keys give 22 -> 33, 31 keys give 64 -> 97.
  std::vector<std::uint32_t> keys(10, Down(0x41));
  EXPECT_EQ(EncodeMacroStream(Record(keys), stream), 33);
  keys.assign(31, Down(0x41));
  EXPECT_EQ(EncodeMacroStream(Record(keys), stream), 97);
  keys.assign(496, Down(0x41));  // s = 994: 994 + 32 > 1024
  // The sizes seen are 33, 97 and 1025, each one more than a multiple of 32.
  EXPECT_EQ(EncodeMacroStream(Record(keys), stream), 1025);
}

TEST(MacroEncoderTest, LongRecordsAreCutAndCountIsClamped) {
  std::vector<std::uint32_t> keys(600, Down(0x41));
  MacroStreamBytes stream;
  EXPECT_EQ(EncodeMacroStream(Record(keys), stream), 1025);
  // Keys start at offset 2 and take two bytes each, so offset 1022 = 2 + 2 × 510 holds the 511th
  // key, the last one that fits.
  EXPECT_EQ(stream[1022], 0x01) << "the last key that fits";
  EXPECT_EQ(stream[1023], 0x04);

  // A count far beyond the 1000 events of a record, as a copied-in file may hold.
  MacroRecord r = Record(std::vector<std::uint32_t>(1000, Up(0x41)));
  // A count far above the record's events is held to those 1000 events, which still fill the
  // stream to its largest size.
  r.count = 0x7FFFFFFF;
  EXPECT_EQ(EncodeMacroStream(r, stream), 1025);
  r.count = -5;
  // A negative count is encoded as no events: the smallest size and an empty body.
  EXPECT_EQ(EncodeMacroStream(r, stream), 33);
  EXPECT_EQ(Body(stream), "");
}

TEST(MacroEncoderTest, HidUsageLookup) {
  EXPECT_EQ(LookupHidUsage(0x0D), 0x28);
  EXPECT_EQ(LookupHidUsage(0x41), 0x04);
  EXPECT_EQ(LookupHidUsage(0x30), 0x27);
  EXPECT_EQ(LookupHidUsage(0x6E), 0x63);
  EXPECT_EQ(LookupHidUsage(0x5C), 0xE7);
  // Keys with no table entry, and values outside the table's range including negatives, map to
  // usage 0.
  for (int generic : {0x10, 0x11, 0x12, 0x07, 0x100, -1}) EXPECT_EQ(LookupHidUsage(generic), 0) << generic;
  // The other way: keypad Enter sends Enter's key; usages no key sends, and usages outside the table, give 0.
  struct Case {
    std::uint8_t usage;
    std::uint8_t vk;
  };
  // 0xF2 maps back to 4, the same pairing that Down(4) shows in the mouse_buttons case above.
  for (const Case& c : {Case{0x28, 0x0D}, Case{0x58, 0x0D}, Case{0x04, 0x41}, Case{0xE7, 0x5C}, Case{0xF2, 0x04},
                        Case{0x00, 0}, Case{0x32, 0}, Case{0x64, 0}, Case{0x66, 0}, Case{0xFF, 0}}) {
    // int{} makes the failure message print the usage as a number rather than as a character.
    EXPECT_EQ(LookupVirtualKey(c.usage), c.vk) << int{c.usage};
  }
}

}  // namespace
}  // namespace orbeko
