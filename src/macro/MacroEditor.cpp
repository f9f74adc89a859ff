/*
 * Holds the edit state machine behind the macro page: one mode field says whether an insert or a
 * modify is in progress and which row (key, pause or move) it targets, and the Confirm calls apply
 * the edit to the event list only in the matching mode. It also records keys: StartRecording
 * clears the list, then OnInput appends presses and releases and, when asked, the pauses between
 * them.
 */
#include "macro/MacroEditor.h"

#include <algorithm>
#include <array>

#include "platform/MouseMessage.h"

namespace orbeko {

bool MacroEditor::inserting() const {
  return editMode_ == kInsertChoosing || editMode_ == kInsertKey || editMode_ == kInsertPause ||
         editMode_ == kInsertMove;
}

bool MacroEditor::CancelEdit() {
  if (editMode_ == kIdle) return false;
  editMode_ = kIdle;
  return true;
}

void MacroEditor::BeginInsert() {
  editMode_ = kInsertChoosing;
}

// Mode is set to kModifyStarting first so that inserting() is false and ChooseRow picks a modify
// mode.
int MacroEditor::BeginModify(int selected) {
  if (selected < 0 || selected >= events_.size()) {
    editMode_ = kIdle;
    return -1;
  }
  editMode_ = kModifyStarting;
  const int type = events_.at(selected).type;
  const int row = type == MacroEventList::kPause ? kPauseRow : type == MacroEventList::kMove ? kMoveRow : kKeyRow;
  ChooseRow(row);
  return row;
}

void MacroEditor::ChooseRow(int row) {
  // Relies on the insert and modify modes following each other in row order, so the base plus the
  // row gives the key, pause or move mode.
  editMode_ = (inserting() ? kInsertKey : kModifyKey) + row;
  if (row == kKeyRow) capturedKey_ = 0;
}

// Only a confirm matching the current mode ends the edit; otherwise the mode stays and the
// selection comes back unchanged.
MacroEditor::Confirmed MacroEditor::Finish(bool edited, int selected) {
  if (edited) editMode_ = kIdle;
  return {edited, selected};
}

MacroEditor::Confirmed MacroEditor::ConfirmKey(int selected) {
  int after = selected;
  if (editMode_ == kInsertKey) after = events_.InsertKey(selected, capturedKey_);
  if (editMode_ == kModifyKey) after = events_.ModifyKey(selected, capturedKey_);
  return Finish(editMode_ == kInsertKey || editMode_ == kModifyKey, after);
}

MacroEditor::Confirmed MacroEditor::ConfirmPause(int selected, const std::string& text) {
  std::uint32_t ms = 0;
  // A text that does not parse still ends a pause edit in a pause mode, leaving the list and the
  // selection as they were.
  const bool parsed = MacroEventList::ParsePause(text, ms);
  int after = selected;
  if (parsed && editMode_ == kInsertPause) after = events_.InsertPause(selected, ms);
  if (parsed && editMode_ == kModifyPause) after = events_.ModifyPause(selected, ms);
  return Finish(editMode_ == kInsertPause || editMode_ == kModifyPause, after);
}

MacroEditor::Confirmed MacroEditor::ConfirmMove(int selected, int dx, int dy) {
  int after = selected;
  if (editMode_ == kInsertMove) after = events_.InsertMove(selected, dx, dy);
  if (editMode_ == kModifyMove) after = events_.ModifyMove(selected, dx, dy);
  return Finish(editMode_ == kInsertMove || editMode_ == kModifyMove, after);
}

bool MacroEditor::DeleteEvent(int selected) {
  // Any delete cancels an open edit, even when the index is out of range.
  editMode_ = kIdle;
  if (selected < 0 || selected >= events_.size()) return false;
  events_.Delete(selected);
  return true;
}

bool MacroEditor::ToRecord(std::int32_t id, const std::string& name, std::int32_t loop, MacroRecord& record) {
  return events_.ToRecord(id, name, loop, record);
}

MacroEditor::RecordRefusal MacroEditor::RecordingRefusal() const {
  switch (editMode_) {
    case kInsertKey:
    case kModifyKey:
      return RecordRefusal::kEditingKey;
    case kInsertPause:
    case kModifyPause:
      return RecordRefusal::kEditingPause;
    case kInsertMove:
    case kModifyMove:
      return RecordRefusal::kEditingMove;
    default:
      return RecordRefusal::kNone;
  }
}

void MacroEditor::StartRecording(std::int32_t id, std::string name) {
  recording_ = true;
  recordingId_ = id;
  recordingName_ = std::move(name);
  events_.Clear();
  recordedKeys_ = 0;
  lastKeyTick_ = 0;
}

MacroEditor::Input MacroEditor::OnInput(std::uint32_t virtualKey, std::uint32_t flags, std::uint32_t nowMs,
                                        bool withPauses) {
  // A held key repeats its press: only the first one counts.
  if (virtualKey == lastRecordedKey_ && (flags & kKeyFlagReleased) == (lastRecordedFlags_ & kKeyFlagReleased)) {
    return Input::kIgnored;
  }
  if (capturingKey()) {
    capturedKey_ = static_cast<std::uint8_t>(virtualKey);
    return Input::kCaptured;
  }
  if (!recording_ || recordedKeys_ >= kMaxRecordedKeys) return Input::kIgnored;
  if (withPauses) {
    // 0 means "no key yet"; a clock that reads 0 counts as 1 ms.
    const std::uint32_t now = nowMs == 0 ? 1 : nowMs;
    // Unsigned subtraction survives a clock wrap: last 0xFFFFFFF0 and now 0x10 give a 32 ms pause;
    // the gap is then cut to 24 bits.
    if (lastKeyTick_ != 0) events_.Append({MacroEventList::kPause, (now - lastKeyTick_) & 0xFFFFFF});
    lastKeyTick_ = now;
  }
  events_.Append({(flags & kKeyFlagReleased) ? MacroEventList::kRelease : MacroEventList::kPress, virtualKey & 0xFF});
  ++recordedKeys_;
  lastRecordedKey_ = virtualKey;
  lastRecordedFlags_ = flags;
  return Input::kRecorded;
}

std::uint32_t MacroEditor::PictureKey(int button) {
  // Mouse buttons enter a macro as these virtual keys: left, middle, right.
  constexpr std::array<std::uint32_t, 3> kMouseKeys{1, 4, 2};
  return button >= 0 && button < 3 ? kMouseKeys[static_cast<std::size_t>(button)] : 0;
}

int MacroEditor::StepMove(int value, bool yAxis, int delta) {
  constexpr int kLimit = MacroEventList::kMoveLimit;
  if (delta > 0) return std::min(value + 1, kLimit);
  // Y may step once past -32767, to -32768.
  if (yAxis) return value >= -kLimit ? value - 1 : -kLimit;
  return std::max(value - 1, -kLimit);
}

std::int32_t MacroEditor::NewMacroId(int group, std::uint32_t nowMs) {
  // The group fills the top 8 bits and the clock's low 24 bits the rest: group 22 at 0x01234567 ms
  // gives 0x16234567.
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(group) << 24) | (nowMs & 0xFFFFFF));
}

}  // namespace orbeko
