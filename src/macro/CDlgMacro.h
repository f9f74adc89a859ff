#pragma once

#include "app/CPage.h"

namespace orbeko {

// The macro editor page: groups, macros, their events, recording.
// Its controls come with the macro editor work; the main window already calls its entry points.
class CDlgMacro final : public CPage {
  Q_OBJECT

 public:
  explicit CDlgMacro(QWidget* parent = nullptr) : CPage(parent) {}

  // Lists the macros of a game group (22: all).
  void LoadGroupList(int group) { group_ = group; }
  // Starts or stops a recording (stopping stores it).
  void ToggleRecording() { recording_ = !recording_; }
  bool recording() const { return recording_; }
  // Puts the repeat-count box back in its range before an apply.
  void NormalizeRepeatCount() {}

 private:
  int group_ = 22;
  bool recording_ = false;
};

}  // namespace orbeko
