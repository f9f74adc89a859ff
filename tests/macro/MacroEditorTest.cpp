/*
 * Table-driven tests of MacroEditor, which edits a loaded MacroEventList. EditorOf loads lines
 * into a fresh editor, and RunSteps replays button presses, row choices, keys and OK actions on
 * it. Each case then compares the final edit mode, whether the last OK reported an edit, and the
 * lines left. Other tables cover when recording is refused, how a recording turns key events and
 * their times into press, release and pause lines, and the static helpers for movement steps,
 * picture keys and macro ids.
 */
#include "macro/MacroEditor.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbeko {
namespace {

using Line = MacroEventList::Line;
using Mode = MacroEditor::EditMode;
using Refusal = MacroEditor::RecordRefusal;
using Input = MacroEditor::Input;
constexpr int kPress = MacroEventList::kPress, kRelease = MacroEventList::kRelease, kPause = MacroEventList::kPause,
              kMove = MacroEventList::kMove;
// The flag bit OnInput reads as a key release; flags of 0 are a press.
constexpr std::uint32_t kUp = 0x80;

// One user action on the editor; `arg` is the selected line, the row or the key.
struct Step {
  enum Kind { kInsert, kModify, kRow, kKey, kKeyOk, kPauseOk, kMoveOk, kDelete, kCancel } kind;
  // -1 is what the cases pass for no selected line; text is read only by kPauseOk.
  int arg = -1;
  const char* text = "";
};

MacroEditor EditorOf(std::vector<Line> lines) {
  MacroEventList list;
  for (const Line& l : lines) list.Append(l);
  MacroEditor editor;
  editor.Load(list);
  return editor;
}

// Runs the steps; returns whether the last OK button took the edit as its own.
bool RunSteps(MacroEditor& editor, const std::vector<Step>& steps) {
  // Only the OK steps change edited, so it reports the last OK and stays false when there is none.
  bool edited = false;
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::kInsert:
        editor.BeginInsert();
        break;
      case Step::kModify:
        editor.BeginModify(s.arg);
        break;
      case Step::kRow:
        editor.ChooseRow(s.arg);
        break;
      case Step::kKey:
        // Every key step is a press at time 100 with pauses on.
        editor.OnInput(static_cast<std::uint32_t>(s.arg), 0, 100, true);
        break;
      case Step::kKeyOk:
        edited = editor.ConfirmKey(s.arg).edited;
        break;
      case Step::kPauseOk:
        edited = editor.ConfirmPause(s.arg, s.text).edited;
        break;
      case Step::kMoveOk:
        // Every movement OK confirms the move 3, -4, which the movement cases expect to find
        // stored.
        edited = editor.ConfirmMove(s.arg, 3, -4).edited;
        break;
      case Step::kDelete:
        editor.DeleteEvent(s.arg);
        break;
      case Step::kCancel:
        editor.CancelEdit();
        break;
    }
  }
  return edited;
}

TEST(MacroEditor, EditModesFollowTheButtons) {
  const std::vector<Line> keys{{kPress, 'A'}, {kPause, 50}, {kRelease, 'A'}, {kMove, PackMove(1, 1)}};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int mode;
    bool edited;
    std::vector<Line> after;
  } cases[] = {
      {"insert offers the rows", {{Step::kInsert}}, Mode::kInsertChoosing, false, keys},
      {"a row while inserting inserts", {{Step::kInsert}, {Step::kRow, 1}}, Mode::kInsertPause, false, keys},
      {"rows switch among the inserts",
       {{Step::kInsert}, {Step::kRow, 0}, {Step::kRow, 2}},
       Mode::kInsertMove,
       false,
       keys},
      {"modify a press opens the key row", {{Step::kModify, 0}}, Mode::kModifyKey, false, keys},
      {"modify a release opens the key row", {{Step::kModify, 2}}, Mode::kModifyKey, false, keys},
      {"modify a pause opens the pause row", {{Step::kModify, 1}}, Mode::kModifyPause, false, keys},
      {"modify a movement opens the movement row", {{Step::kModify, 3}}, Mode::kModifyMove, false, keys},
      {"rows switch among the modifies", {{Step::kModify, 1}, {Step::kRow, 0}}, Mode::kModifyKey, false, keys},
      {"modify with nothing selected ends the insert",
       {{Step::kInsert}, {Step::kModify, -1}},
       Mode::kIdle,
       false,
       keys},
      {"the delete button ends the edit",
       {{Step::kInsert}, {Step::kRow, 0}, {Step::kDelete, -1}},
       Mode::kIdle,
       false,
       keys},
      {"a selection change ends the edit", {{Step::kModify, 3}, {Step::kCancel}}, Mode::kIdle, false, keys},
      {"another row's OK only saves",
       {{Step::kInsert}, {Step::kRow, 1}, {Step::kKeyOk, 0}},
       Mode::kInsertPause,
       false,
       keys},
      {"a key OK without a key inserts nothing but ends the edit",
       {{Step::kInsert}, {Step::kRow, 0}, {Step::kKeyOk, 0}},
       Mode::kIdle,
       true,
       keys},
      {"a captured key goes in front of the selection",
       {{Step::kInsert}, {Step::kRow, 0}, {Step::kKey, 'Q'}, {Step::kKeyOk, 3}},
       Mode::kIdle,
       true,
       {{kPress, 'A'}, {kPause, 50}, {kRelease, 'A'}, {kPress, 'Q'}, {kRelease, 'Q'}, {kMove, PackMove(1, 1)}}},
      {"a modified key keeps press or release",
       {{Step::kModify, 2}, {Step::kKey, 'Z'}, {Step::kKeyOk, 2}},
       Mode::kIdle,
       true,
       {{kPress, 'A'}, {kPause, 50}, {kRelease, 'Z'}, {kMove, PackMove(1, 1)}}},
      {"the key row forgets the key captured before",
       {{Step::kInsert}, {Step::kRow, 0}, {Step::kKey, 'Q'}, {Step::kRow, 0}, {Step::kKeyOk, 3}},
       Mode::kIdle,
       true,
       keys},
      {"a pause text that is not a number changes nothing",
       {{Step::kModify, 1}, {Step::kPauseOk, 1, "12x"}},
       Mode::kIdle,
       true,
       keys},
      {"an empty pause text is 0 ms",
       {{Step::kModify, 1}, {Step::kPauseOk, 1, ""}},
       Mode::kIdle,
       true,
       {{kPress, 'A'}, {kPause, 0}, {kRelease, 'A'}, {kMove, PackMove(1, 1)}}},
      {"a movement with nothing selected is appended",
       {{Step::kInsert}, {Step::kRow, 2}, {Step::kMoveOk, -1}},
       Mode::kIdle,
       true,
       {{kPress, 'A'}, {kPause, 50}, {kRelease, 'A'}, {kMove, PackMove(1, 1)}, {kMove, PackMove(3, -4)}}},
      {"a modified movement is replaced",
       {{Step::kModify, 3}, {Step::kMoveOk, 3}},
       Mode::kIdle,
       true,
       {{kPress, 'A'}, {kPause, 50}, {kRelease, 'A'}, {kMove, PackMove(3, -4)}}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy of keys, so no case sees another's edits.
    MacroEditor editor = EditorOf(keys);
    EXPECT_EQ(RunSteps(editor, c.steps), c.edited) << c.name;
    EXPECT_EQ(editor.editMode(), c.mode) << c.name;
    EXPECT_EQ(editor.events().lines(), c.after) << c.name;
  }
}

TEST(MacroEditor, RecordingIsRefusedWhileAnEditRowIsOpen) {
  const struct {
    std::vector<Step> steps;
    Refusal refusal;
  } cases[] = {
      {{}, Refusal::kNone},
      {{{Step::kInsert}}, Refusal::kNone},
      {{{Step::kInsert}, {Step::kRow, 0}}, Refusal::kEditingKey},
      {{{Step::kInsert}, {Step::kRow, 1}}, Refusal::kEditingPause},
      {{{Step::kInsert}, {Step::kRow, 2}}, Refusal::kEditingMove},
      {{{Step::kModify, 0}}, Refusal::kEditingKey},
      {{{Step::kModify, 1}}, Refusal::kEditingPause},
      {{{Step::kModify, 2}}, Refusal::kEditingMove},
      {{{Step::kModify, 2}, {Step::kMoveOk, 2}}, Refusal::kNone},
  };
  for (const auto& c : cases) {
    MacroEditor editor = EditorOf({{kPress, 'A'}, {kPause, 5}, {kMove, 0}});
    RunSteps(editor, c.steps);
    EXPECT_EQ(editor.RecordingRefusal(), c.refusal) << "mode " << editor.editMode();
  }
}

TEST(MacroEditor, RecordingTakesKeysWithThePausesBetweenThem) {
  struct Key {
    std::uint32_t vk, flags, now;
    Input result;
  };
  // Pauses are differences of the clock: 5100 - 5000 = 100 and 5350 - 5100 = 250. With the repeat
  // at 40 dropped, the pause runs from 10 to 90, 80. A clock of 0 is taken as 1, so 10 - 1 = 9.
  // 0x1000006 - 1 = 0x1000005 keeps its low 24 bits, 5, and key 0x1A5 is stored as 0xA5.
  struct Case {
    const char* name;
    bool withPauses;
    std::vector<Key> keys;
    std::vector<Line> lines;
  } cases[] = {
      {"no pause before the first key, then the time between keys",
       true,
       {{'A', 0, 5000, Input::kRecorded}, {'A', kUp, 5100, Input::kRecorded}, {'B', 0, 5350, Input::kRecorded}},
       {{kPress, 'A'}, {kPause, 100}, {kRelease, 'A'}, {kPause, 250}, {kPress, 'B'}}},
      {"a held key's repeats are dropped",
       true,
       {{'A', 0, 10, Input::kRecorded}, {'A', 0, 40, Input::kIgnored}, {'A', kUp, 90, Input::kRecorded}},
       {{kPress, 'A'}, {kPause, 80}, {kRelease, 'A'}}},
      {"without pauses only keys",
       false,
       {{'C', 0, 10, Input::kRecorded}, {'C', kUp, 90, Input::kRecorded}},
       {{kPress, 'C'}, {kRelease, 'C'}}},
      {"a clock at 0 counts as 1 ms",
       true,
       {{'A', 0, 0, Input::kRecorded}, {'A', kUp, 10, Input::kRecorded}},
       {{kPress, 'A'}, {kPause, 9}, {kRelease, 'A'}}},
      {"a pause keeps its low 24 bits",
       true,
       {{'A', 0, 1, Input::kRecorded}, {'A', kUp, 0x1000006, Input::kRecorded}},
       {{kPress, 'A'}, {kPause, 5}, {kRelease, 'A'}}},
      {"a key keeps its low 8 bits", false, {{0x1A5, 0, 1, Input::kRecorded}}, {{kPress, 0xA5}}},
  };
  for (const Case& c : cases) {
    MacroEditor editor = EditorOf({{kMove, 0}});
    // StartRecording clears the loaded movement line, so each case records into an empty list.
    editor.StartRecording(7, "Rec");
    EXPECT_TRUE(editor.events().empty()) << c.name;
    for (const Key& k : c.keys) EXPECT_EQ(editor.OnInput(k.vk, k.flags, k.now, c.withPauses), k.result) << c.name;
    EXPECT_EQ(editor.events().lines(), c.lines) << c.name;
    EXPECT_TRUE(editor.recording());
    EXPECT_EQ(editor.recordingId(), 7);
    EXPECT_EQ(editor.recordingName(), "Rec");
  }
}

TEST(MacroEditor, KeysOutsideARecordingAreCapturedForAKeyEditOrDropped) {
  MacroEditor editor = EditorOf({{kPress, 'A'}});
  // Outside a recording, keys are ignored unless the key row is open. Then every key, press or
  // release, is captured without touching the events. Only its low 8 bits are kept, 0x1A2 becoming
  // 0xA2, and the last one wins.
  EXPECT_FALSE(editor.takesKeys());
  EXPECT_EQ(editor.OnInput('Q', 0, 10, true), Input::kIgnored);
  EXPECT_EQ(editor.events().lines(), (std::vector<Line>{{kPress, 'A'}}));
  editor.BeginInsert();
  // TakesPicturePress turns true only once the key row is chosen, not while the insert is still
  // choosing a row.
  EXPECT_FALSE(editor.TakesPicturePress());
  editor.ChooseRow(MacroEditor::kKeyRow);
  EXPECT_TRUE(editor.TakesPicturePress());
  EXPECT_EQ(editor.OnInput('Q', 0, 10, true), Input::kCaptured);
  EXPECT_EQ(editor.OnInput(0x1A2, kUp, 20, true), Input::kCaptured);
  EXPECT_EQ(editor.capturedKey(), 0xA2);
  EXPECT_EQ(editor.events().size(), 1);
}

TEST(MacroEditor, ARecordingStopsAt999KeysAndTheRepeatFilterOutlivesIt) {
  MacroEditor editor;
  editor.StartRecording(1, "Long");
  // Even inputs are Y and odd ones X, pressed when i % 4 is 0 or 1 and released when it is 2 or 3.
  // All come at time 1 with pauses off, so no input repeats the one before it and only the limit
  // stops them.
  for (int i = 0; i < 1000; ++i) editor.OnInput(i % 2 ? 'X' : 'Y', i % 4 < 2 ? 0 : kUp, 1, false);
  // With pauses off each input makes one line, so the thousandth is dropped, and so is any input
  // after the limit.
  EXPECT_EQ(editor.events().size(), MacroEditor::kMaxRecordedKeys);
  EXPECT_EQ(editor.OnInput('Z', 0, 1, false), Input::kIgnored);

  // The last recorded key is remembered into the next recording: its press again is taken as a repeat.
  editor.StopRecording();
  EXPECT_FALSE(editor.recording());
  editor.StartRecording(1, "Long");
  EXPECT_EQ(editor.OnInput('Y', kUp, 1, false), Input::kIgnored);  // the 999th was Y released
  EXPECT_EQ(editor.OnInput('Y', 0, 1, false), Input::kRecorded);
}

TEST(MacroEditor, MovementStepsPictureKeysAndNewIds) {
  const struct {
    int value;
    bool yAxis;
    int delta;
    int after;
  } steps[] = {{0, false, 1, 1},
               {32767, false, 1, 32767},
               {32767, true, 1, 32767},
               {-32767, false, -1, -32767},
               {-32767, true, -1, -32768},
               {-32768, true, -1, -32767},
               {-40000, true, -1, -32767},
               {-40000, false, -1, -32767},
               {5, true, -1, 4}};
  for (const auto& s : steps) {
    // At the top both axes stay at 32767. At the bottom x stops at -32767 while y can step to
    // -32768, and anything below that comes back as -32767.
    EXPECT_EQ(MacroEditor::StepMove(s.value, s.yAxis, s.delta), s.after) << s.value << (s.yAxis ? " y" : " x");
  }
  EXPECT_EQ((std::vector<std::uint32_t>{MacroEditor::PictureKey(0), MacroEditor::PictureKey(1),
                                        MacroEditor::PictureKey(2), MacroEditor::PictureKey(3)}),
            (std::vector<std::uint32_t>{1, 4, 2, 0}));
  // 22 is 0x16 and replaces the top byte, 0x12, keeping the lower three bytes of the second
  // argument.
  EXPECT_EQ(MacroEditor::NewMacroId(22, 0x12345678), 0x16345678);
}

}  // namespace
}  // namespace orbeko
