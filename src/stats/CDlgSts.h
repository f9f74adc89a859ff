#pragma once

#include "app/CPage.h"

#include "platform/PostMessage.h"

namespace orbeko {

// The statistics page: click, wheel and pointer-travel counters with their trophies.
// Its counting and pictures come with the statistics work; the main window already forwards the mouse
// events and asks it to save.
class CDlgSts final : public CPage {
  Q_OBJECT

 public:
  explicit CDlgSts(QWidget* parent = nullptr) : CPage(parent) {}

  // Writes the counters (at close and when the session ends).
  void SaveStatistics() {}

 protected:
  bool event(QEvent* event) override;
};

}  // namespace orbeko
