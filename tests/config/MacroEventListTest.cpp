/*
 * Exercises MacroEventList, the editable line list behind a macro. One table-driven test runs each
 * insert, modify and delete edit on a newly built list and compares both the lines and the
 * returned selection. The list is then turned into a MacroRecord and back, and the repeat-count
 * and pause text helpers are checked. Selections are line indices with -1 for none, and each edit
 * returns the selection to show next. ToRecord drops leading pauses and merges pause runs, in the
 * list as well, while FromRecord stops at the first event it does not know.
 */
#include "config/MacroEventList.h"

#include <gtest/gtest.h>

namespace orbeko {
namespace {

using Line = MacroEventList::Line;
constexpr int kPress = MacroEventList::kPress, kRelease = MacroEventList::kRelease, kPause = MacroEventList::kPause,
              kMove = MacroEventList::kMove;

// Builds a list by appending each line in order, so a test can write a list as a brace literal.
MacroEventList ListOf(std::initializer_list<Line> lines) {
  MacroEventList list;
  for (const Line& l : lines) list.Append(l);
  return list;
}

TEST(MacroEventList, EditsInsertModifyAndDeleteWhereTheEditorDoes) {
  // In the movement row, 3000 & 0x7FF is 952, and the expected word adds dy's magnitude 5 shifted
  // left by 12 and the 0x800000 bit for the negative dy.
  enum class Op { kInsertKey, kModifyKey, kInsertPause, kModifyPause, kInsertMove, kModifyMove, kDelete };
  // One edit: the list before, the operation on line selected (-1 for none), its arguments a and
  // b, and the expected lines and returned selection. a is 64-bit so one field holds a key, a
  // pause up to 0xFFFFFFFF or a signed dx.
  struct Case {
    const char* name;
    std::vector<Line> before;
    Op op;
    int selected;
    std::int64_t a;  // key, milliseconds or dx
    int b;           // dy
    std::vector<Line> after;
    int selectedAfter;
  } cases[] = {
      {"a key goes in front of the selection, press then release",
       {{kPress, 'A'}, {kRelease, 'A'}},
       Op::kInsertKey,
       1,
       'B',
       0,
       {{kPress, 'A'}, {kPress, 'B'}, {kRelease, 'B'}, {kRelease, 'A'}},
       2},
      {"no key captured: nothing", {{kPress, 'A'}}, Op::kInsertKey, 0, 0, 0, {{kPress, 'A'}}, 0},
      {"an empty list takes no key", {}, Op::kInsertKey, -1, 'A', 0, {}, -1},
      {"an empty list takes no pause", {}, Op::kInsertPause, -1, 100, 0, {}, -1},
      {"an empty list takes a movement, at the end", {}, Op::kInsertMove, -1, 3, 0, {{kMove, PackMove(3, 0)}}, 0},
      {"no movement selected: appended",
       {{kPress, 'A'}},
       Op::kInsertMove,
       -1,
       -2,
       7,
       {{kPress, 'A'}, {kMove, PackMove(-2, 7)}},
       1},
      {"a pause never in front of the first line",
       {{kPress, 'A'}, {kRelease, 'A'}},
       Op::kInsertPause,
       0,
       100,
       0,
       {{kPress, 'A'}, {kRelease, 'A'}},
       0},
      {"a pause between two keys",
       {{kPress, 'A'}, {kRelease, 'A'}},
       Op::kInsertPause,
       1,
       100,
       0,
       {{kPress, 'A'}, {kPause, 100}, {kRelease, 'A'}},
       1},
      {"300 ms in front of a key after a 500 ms pause",
       {{kPress, 'A'}, {kPause, 500}, {kRelease, 'A'}},
       Op::kInsertPause,
       2,
       300,
       0,
       {{kPress, 'A'}, {kPause, 800}, {kRelease, 'A'}},
       1},
      {"added to the selected pause",
       {{kPress, 'A'}, {kPause, 500}},
       Op::kInsertPause,
       1,
       20,
       0,
       {{kPress, 'A'}, {kPause, 520}},
       1},
      {"an added pause stops at 327670 ms",
       {{kPress, 'A'}, {kPause, 327000}},
       Op::kInsertPause,
       1,
       5000,
       0,
       {{kPress, 'A'}, {kPause, 327670}},
       1},
      {"an empty pause box is 0 ms",
       {{kPress, 'A'}, {kRelease, 'A'}},
       Op::kInsertPause,
       1,
       0,
       0,
       {{kPress, 'A'}, {kPause, 0}, {kRelease, 'A'}},
       1},
      {"a key keeps press or release",
       {{kPress, 'A'}, {kRelease, 'A'}},
       Op::kModifyKey,
       1,
       'C',
       0,
       {{kPress, 'A'}, {kRelease, 'C'}},
       1},
      {"a changed pause keeps 24 bits",
       {{kPress, 'A'}, {kPause, 5}},
       Op::kModifyPause,
       1,
       0xFFFFFFFF,
       0,
       {{kPress, 'A'}, {kPause, 0xFFFFFF}},
       1},
      {"only a pause line changes as a pause", {{kPress, 'A'}}, Op::kModifyPause, 0, 10, 0, {{kPress, 'A'}}, 0},
      {"a movement of 3000 keeps its low 11 bits",
       {{kMove, 0}},
       Op::kModifyMove,
       0,
       3000,
       -5,
       {{kMove, 952u | (5u << 12) | 0x800000u}},
       0},
      {"delete leaves nothing selected", {{kPress, 'A'}, {kRelease, 'A'}}, Op::kDelete, 0, 0, 0, {{kRelease, 'A'}}, -1},
  };
  // Each case builds its own list, so no case sees another's edits.
  for (const Case& c : cases) {
    MacroEventList list;
    for (const Line& l : c.before) list.Append(l);
    // Every Op value is handled below, so -1 survives only when the call itself returns it.
    int sel = -1;
    switch (c.op) {
      case Op::kInsertKey:
        sel = list.InsertKey(c.selected, static_cast<std::uint8_t>(c.a));
        break;
      case Op::kModifyKey:
        sel = list.ModifyKey(c.selected, static_cast<std::uint8_t>(c.a));
        break;
      case Op::kInsertPause:
        // Pauses go in as unsigned 32-bit, so 0xFFFFFFFF reaches ModifyPause whole and is cut
        // there to 24 bits, 0xFFFFFF.
        sel = list.InsertPause(c.selected, static_cast<std::uint32_t>(c.a));
        break;
      case Op::kModifyPause:
        sel = list.ModifyPause(c.selected, static_cast<std::uint32_t>(c.a));
        break;
      case Op::kInsertMove:
        sel = list.InsertMove(c.selected, static_cast<int>(c.a), c.b);
        break;
      case Op::kModifyMove:
        sel = list.ModifyMove(c.selected, static_cast<int>(c.a), c.b);
        break;
      case Op::kDelete:
        sel = list.Delete(c.selected);
        break;
    }
    // Lines are compared as a whole vector; the case name is printed to tell which row broke.
    EXPECT_EQ(list.lines(), c.after) << c.name;
    EXPECT_EQ(sel, c.selectedAfter) << c.name;
  }
}

TEST(MacroEventList, StoredRecordDropsLeadingPausesAndMergesRuns) {
  MacroRecord r;
  // The leading 50 ms pause is dropped, leaving two key events.
  MacroEventList list = ListOf({{kPause, 50}, {kPress, 'A'}, {kRelease, 'A'}});
  ASSERT_TRUE(list.ToRecord(0x16000001, "Burst", 3, r));
  EXPECT_EQ(r.count, 2);
  // With three lines given, that is 4100 + 4 × 3 = 4112 bytes, although only two events are
  // stored.
  EXPECT_EQ(r.size, 4100 + 4 * 3);  // the lines before anything was dropped
  EXPECT_EQ(r.events[0], MakeMacroEvent(kMacroKeyDown, 'A'));
  EXPECT_EQ(r.events[1], MakeMacroEvent(kMacroKeyUp, 'A'));
  EXPECT_EQ(r.magic, kMacroMagic);
  EXPECT_EQ(r.loop, 3);
  EXPECT_EQ(r.Name(), "Burst");

  // Two 200000 ms pauses sum to 400000, above the 327670 cap, so they become one pause of 327670
  // and the record holds three events.
  list = ListOf({{kPress, 'A'}, {kPause, 200000}, {kPause, 200000}, {kRelease, 'A'}});
  ASSERT_TRUE(list.ToRecord(1, "x", 1, r));
  EXPECT_EQ(r.count, 3);
  EXPECT_EQ(r.events[1], MakeMacroEvent(kMacroPause, 327670));
  EXPECT_EQ(list.size(), 3);  // the list shows the merge too

  // A list with no lines makes no record, and ToRecord reports false.
  MacroEventList empty;
  EXPECT_FALSE(empty.ToRecord(1, "x", 1, r));
}

TEST(MacroEventList, LoadingShowsTheStoredLinesAndStopsAtAForeignEvent) {
  MacroRecord r{};
  r.count = 5;
  r.events[0] = MakeMacroEvent(kMacroKeyDown, 'Q');
  r.events[1] = MakeMacroEvent(kMacroPause, 25);
  r.events[2] = MakeMacroEvent(kMacroMove, PackMove(-4, 9));
  // 0x11 is not a kind FromRecord knows, so loading stops here and the key-up after it is never
  // shown, leaving three lines.
  r.events[3] = MakeMacroEvent(0x11, 0);
  r.events[4] = MakeMacroEvent(kMacroKeyUp, 'Q');
  const MacroEventList list = MacroEventList::FromRecord(r);
  ASSERT_EQ(list.size(), 3);
  // LineText shows a pause as its milliseconds, two spaces and ms, and a movement as (dx, dy).
  EXPECT_EQ(MacroEventList::LineText(list.at(1)), "25  ms");
  EXPECT_EQ(MacroEventList::LineText(list.at(2)), "(-4, 9)");
  // A count from a foreign file never reads past the record.
  r.count = 5000;
  r.events[3] = MakeMacroEvent(kMacroKeyUp, 'Q');
  // Every event is valid now, so the only limit left is the record's event array: the count of
  // 5000 is cut to kMacroMaxEvents.
  for (int i = 4; i < kMacroMaxEvents; ++i) r.events[i] = MakeMacroEvent(kMacroPause, 1);
  EXPECT_EQ(MacroEventList::FromRecord(r).size(), kMacroMaxEvents);
}

TEST(MacroEventList, RepeatCountAndPauseTexts) {
  struct Case {
    const char* text;
    const char* normalised;
    std::int32_t loop;
  } cases[] = {{"0007", "7", 7},
               {"0", "1", 1},
               {"", "1", 1},
               {"70000", "65533", 65533},
               {"-3", "65533", 65533},
               {"12x", "1", 1},
               {"65533", "65533", 65533},
               {"65534", "65533", 65533}};
  // The rows show the rules: leading zeros are dropped; zero, empty and text with a non-digit give
  // 1; anything above 65533 or negative gives 65533. The loop value always equals the normalised
  // text.
  for (const Case& c : cases) {
    EXPECT_EQ(MacroEventList::NormalizeCountText(c.text), c.normalised) << c.text;
    EXPECT_EQ(MacroEventList::LoopFromCountText(c.text), c.loop) << c.text;
  }
  // ms starts at 99 so the empty case proves ParsePause writes 0 rather than leaving the value
  // alone; a unit suffix makes parsing fail.
  std::uint32_t ms = 99;
  EXPECT_TRUE(MacroEventList::ParsePause("", ms));
  EXPECT_EQ(ms, 0u);
  EXPECT_TRUE(MacroEventList::ParsePause("250", ms));
  EXPECT_EQ(ms, 250u);
  EXPECT_FALSE(MacroEventList::ParsePause("25ms", ms));
}

}  // namespace
}  // namespace orbeko
