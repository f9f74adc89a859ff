#pragma once

#include <QLineEdit>
#include <QString>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "config/MacroEventList.h"
#include "controls/CPage.h"
#include "controls/SkinResources.h"
#include "macro/MacroEditor.h"
#include "platform/GridTimer.h"
#include "platform/QtMessageSink.h"

namespace orbeko {

class CGDIBitmapBtn;
class CListBoxEx;
class InputHooks;
class MacroLibrary;
class MenuExLibrary;
class ProfileState;
class UserNotifier;

// The macro editor page: the macros of a game group, their events, their repeat setting and the
// recording of keys. Every change is stored in the macro library at once; apply downloads macros.
class CDlgMacro final : public CPage {
  Q_OBJECT

 public:
  struct Context {
    MacroLibrary& macros;
    ProfileState& profiles;  // a macro used by a profile is not deleted
    UserNotifier& notifier;
    InputHooks* hooks = nullptr;          // keys for recording and key capture
    const MenuExLibrary* menu = nullptr;  // the group menu
    std::string programFolder;            // the menu's pictures
  };
  // The editor's modes and panel rows, as the page's own names.
  using enum MacroEditor::EditMode;
  using enum MacroEditor::Row;
  enum Loop : int { kCountLoop = 0, kHeldLoop = 1, kToggleLoop = 2 };
  static constexpr std::int32_t kLoopHeld = 0xFFFE;
  static constexpr std::int32_t kLoopToggle = 0xFFFF;
  static constexpr int kCountCheckIntervalMs = 4000;
  // Milliseconds of a steady clock (tests set their own).
  using Clock = std::function<std::uint32_t()>;
  // Asks for a macro file to import (save false) or a place to export one to (save true); "" cancels.
  using FileChooser = std::function<QString(bool save, const QString& suggestedName)>;

  CDlgMacro(Context context, QWidget* parent);
  ~CDlgMacro() override;

  // Lists the macros of group `group` and loads the last one.
  void LoadGroupList(int group);
  // The group chosen from the group menu, or the group of an imported macro.
  void SelectGroup(int group);
  // Starts or stops a recording (stopping stores it).
  void ToggleRecording();
  bool recording() const { return editor_.recording(); }
  // Puts the repeat-count box back in its range (every four seconds and before an apply).
  void NormalizeRepeatCount();
  // Arms the repeat count's check when the shown text is not what the check would leave.
  void OnCountEdited();
  // Stores the event list into the selected (or recorded) macro.
  void SaveEditedMacro();

  // Texts, tooltips and the controls placed per language, after a language switch.
  void ApplyLanguage();

  // The controls' commands.
  void OpenGroupMenu();
  void NewMacro();
  void DeleteSelectedMacro();
  void ImportMacro();
  void ExportMacro();
  void OnInsertEvent();
  void OnModifyEvent();
  void OnDeleteEvent();
  void OnOption(int row);
  void OnKeyOk();
  void OnPauseOk();
  void OnMoveOk();
  void OnMoveStep(bool yAxis, int delta);
  void OnLoopOption(int loop);
  // A key event, from the hooks or from the page's own keys: recorded, or captured for an edit.
  void OnRecordedInput(std::uint32_t virtualKey, std::uint32_t flags);
  // A press (true) or release of the left (0), middle (1) or right (2) mouse-button picture.
  void OnPicturePress(int button, bool down);

  // Whether the page takes its own key events as recorded keys now (no hook sees the keyboard).
  bool TakesOwnKeys() const;

  void SetClock(Clock clock) { clock_ = std::move(clock); }
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  // The hint numbers of the controls under a page point.
  std::vector<int> HintsAt(const QPoint& point) const;

  int currentGroup() const { return currentGroup_; }
  int editMode() const { return editor_.editMode(); }
  const MacroEventList& events() const { return editor_.events(); }
  CListBoxEx* macroList() const { return macroList_; }
  CListBoxEx* eventList() const { return eventList_; }
  QLineEdit* countEdit() const { return countEdit_; }
  GridTimer& countCheckTimer() { return countTimer_; }
  QLineEdit* keyEdit() const { return keyEdit_; }
  QLineEdit* pauseEdit() const { return pauseEdit_; }
  QLineEdit* moveEdit(bool yAxis) const { return yAxis ? moveYEdit_ : moveXEdit_; }
  CGDIBitmapBtn* groupButton() const { return groupButton_; }
  CGDIBitmapBtn* recordButton() const { return record_; }
  CGDIBitmapBtn* noPauseBox() const { return noPause_; }
  CGDIBitmapBtn* loopOption(int loop) const { return loops_[static_cast<std::size_t>(loop)]; }
  CGDIBitmapBtn* rowOption(int row) const { return options_[static_cast<std::size_t>(row)]; }
  CGDIBitmapBtn* newButton() const { return new_; }

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  CGDIBitmapBtn* AddButton(const QRect& rect, bool checkStyle);
  QLineEdit* AddEdit(const skin::Rect& rect);
  void LoadSelectedMacro(int line);
  void RefillEventList(int selected);
  void HidePanels();
  void FinishEdit(MacroEditor::Confirmed confirmed);
  void EndEdit();
  void OpenRow(int row);
  void ShowRow(int row, bool panel);
  void SetKeyCapture(bool on);
  void SetEditingEnabled(bool on);
  void SetRecordText();
  void SetLoop(std::int32_t loop);
  std::int32_t CurrentLoop() const;
  void OnMacroSelected(int line);
  void OnEventSelected(int line);
  void OnRenamed(int line);
  int SelectedEvent() const;
  std::uint32_t Now() const;

  Context context_;
  Clock clock_;
  FileChooser chooser_;
  SkinTriple face_;
  bool chineseFace_ = false;
  QtMessageSink sink_{this};
  MacroEditor editor_;

  CGDIBitmapBtn* groupButton_ = nullptr;
  CListBoxEx* macroList_ = nullptr;
  CListBoxEx* eventList_ = nullptr;
  CGDIBitmapBtn* new_ = nullptr;
  CGDIBitmapBtn* delete_ = nullptr;
  CGDIBitmapBtn* import_ = nullptr;
  CGDIBitmapBtn* export_ = nullptr;
  CGDIBitmapBtn* insertEvent_ = nullptr;
  CGDIBitmapBtn* deleteEvent_ = nullptr;
  CGDIBitmapBtn* modifyEvent_ = nullptr;
  CGDIBitmapBtn* record_ = nullptr;
  CGDIBitmapBtn* noPause_ = nullptr;
  QLineEdit* countEdit_ = nullptr;
  std::array<CGDIBitmapBtn*, 3> loops_{};
  std::array<CGDIBitmapBtn*, 3> mouseButtons_{};
  std::array<CGDIBitmapBtn*, 3> options_{};
  QLineEdit* keyEdit_ = nullptr;
  CGDIBitmapBtn* keyOk_ = nullptr;
  QLineEdit* pauseEdit_ = nullptr;
  CGDIBitmapBtn* pauseOk_ = nullptr;
  QLineEdit* moveXEdit_ = nullptr;
  QLineEdit* moveYEdit_ = nullptr;
  std::array<CGDIBitmapBtn*, 4> moveSteps_{};  // X up, X down, Y up, Y down
  CGDIBitmapBtn* moveOk_ = nullptr;
  std::array<CGDIBitmapBtn*, 4> captions_{};

  int currentGroup_ = 22;
  int macroSel_ = -1;
  int eventSel_ = -1;
  int moveX_ = 0, moveY_ = 0;
  bool normalising_ = false;
  bool switchingMacro_ = false;
  // The repeat count's check, on its 4 s grid from the page's showing; armed only by an edit.
  GridTimer countTimer_{std::chrono::milliseconds(kCountCheckIntervalMs), [this] { NormalizeRepeatCount(); }};
};

}  // namespace orbeko
