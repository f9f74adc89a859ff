#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "config/MacroEventList.h"

namespace orbeko {

// The macro editor without its window: the event list being edited, which edit is under way, the
// recording of keys and the guards between them. The page draws this state and forwards the user's
// actions; the rules live here so they are tested as plain tables.
class MacroEditor {
 public:
  // What is going on in the event editor.
  enum EditMode : int {
    kIdle = 0,
    kInsertChoosing = 1,
    kModifyStarting = 2,
    kInsertKey = 3,
    kInsertPause = 4,
    kInsertMove = 5,
    kModifyKey = 6,
    kModifyPause = 7,
    kModifyMove = 8,
  };
  // The three rows of the edit panel, in the order of their modes.
  enum Row : int { kKeyRow = 0, kPauseRow = 1, kMoveRow = 2 };
  // Why the record button is refused: the edit under way.
  enum class RecordRefusal { kNone, kEditingKey, kEditingPause, kEditingMove };
  // What a key event did: dropped, taken as the key of an edit, or added to the recording.
  enum class Input { kIgnored, kCaptured, kRecorded };
  // The outcome of an OK button: whether the edit was the panel's own (then it ended and the list shows
  // `selected`); an OK of a panel that does not match the mode only saves.
  struct Confirmed {
    bool edited = false;
    int selected = -1;
  };

  static constexpr int kMaxRecordedKeys = 999;

  int editMode() const { return editMode_; }
  bool recording() const { return recording_; }
  // Whether the next key goes into the key edit (an insert or modify of a key).
  bool capturingKey() const { return editMode_ == kInsertKey || editMode_ == kModifyKey; }
  // Whether keys are wanted at all now: recorded or captured.
  bool takesKeys() const { return recording_ || capturingKey(); }
  std::uint8_t capturedKey() const { return capturedKey_; }
  const MacroEventList& events() const { return events_; }

  // The lines of another macro, or of none (an edit under way goes on: the caller ends it first).
  void Load(MacroEventList events) { events_ = std::move(events); }
  // Ends the edit under way, if any; true when there was one (the panels then close).
  bool CancelEdit();

  // The insert button: the three rows are offered.
  void BeginInsert();
  // The modify button: the row of the selected line's kind (-1 with no selection, back to idle).
  int BeginModify(int selected);
  // A row's option button: the mode becomes that row's insert or modify mode, as the edit began.
  // The key row starts without a captured key.
  void ChooseRow(int row);

  Confirmed ConfirmKey(int selected);
  // The pause edit's text: nothing changes unless the whole text is a decimal number.
  Confirmed ConfirmPause(int selected, const std::string& text);
  Confirmed ConfirmMove(int selected, int dx, int dy);
  // The delete-event button: ends any edit; true when a line was selected and is gone.
  bool DeleteEvent(int selected);
  // Turns runs of pauses into one and drops the leading pauses; false when there is nothing to store.
  bool ToRecord(std::int32_t id, const std::string& name, std::int32_t loop, MacroRecord& record);

  // The record button may not start or stop a recording while an edit row is open.
  RecordRefusal RecordingRefusal() const;
  // A recording into macro `id` named `name` starts with an empty list.
  void StartRecording(std::int32_t id, std::string name);
  void StopRecording() { recording_ = false; }
  std::int32_t recordingId() const { return recordingId_; }
  const std::string& recordingName() const { return recordingName_; }

  // A key event (virtual key, hook flags) at `nowMs` of a steady clock: a held key's repeated press or
  // release is dropped; during a key edit it is captured; during a recording it is appended, after
  // the pause since the previous key unless `withPauses` is off, up to kMaxRecordedKeys.
  Input OnInput(std::uint32_t virtualKey, std::uint32_t flags, std::uint32_t nowMs, bool withPauses);
  // Whether a press of a mouse-button picture is taken now (as a key).
  bool TakesPicturePress() const { return takesKeys(); }

  // The virtual key of the left (0), middle (1) or right (2) mouse-button picture; 0 for others.
  static std::uint32_t PictureKey(int button);
  // A movement edit's value after its up (delta 1) or down (-1) button.
  static int StepMove(int value, bool yAxis, int delta);
  // The id of a new macro in `group`: the group in the top byte, the clock's low 24 bits under it.
  static std::int32_t NewMacroId(int group, std::uint32_t nowMs);

 private:
  bool inserting() const;
  Confirmed Finish(bool edited, int selected);

  MacroEventList events_;
  int editMode_ = kIdle;
  std::uint8_t capturedKey_ = 0;
  bool recording_ = false;
  std::int32_t recordingId_ = 0;  // the macro a recording goes into
  std::string recordingName_;
  int recordedKeys_ = 0;
  std::uint32_t lastKeyTick_ = 0;  // 0: no key recorded yet
  // The last key recorded, kept from one recording to the next as the repeat filter's memory.
  std::uint32_t lastRecordedKey_ = 0;
  std::uint32_t lastRecordedFlags_ = 0;
};

}  // namespace orbeko
