#pragma once

#include "app/CPage.h"

namespace orbeko {

// The button settings page: DPI levels, pointer, report rate, wheel and the eight button functions.
// Its controls come with the button settings work; the main window already calls its entry points.
class CDlgMainSet final : public CPage {
  Q_OBJECT

 public:
  explicit CDlgMainSet(QWidget* parent = nullptr) : CPage(parent) {}

  // Shows the current profile's values.
  void RefreshFromProfile() {}
  // Puts the wheel lines box back in its range before an apply.
  void NormalizeScrollLines() {}
};

}  // namespace orbeko
