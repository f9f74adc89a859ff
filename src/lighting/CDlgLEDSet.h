#pragma once

#include "app/CPage.h"

namespace orbeko {

// The lighting page: mode, colour, brightness, breathing speed and body light of the current profile.
// Its controls come with the lighting work; the main window already calls its entry points.
class CDlgLEDSet final : public CPage {
  Q_OBJECT

 public:
  explicit CDlgLEDSet(QWidget* parent = nullptr) : CPage(parent) {}

  // Shows the current profile's lighting.
  void RefreshFromProfile() {}
};

}  // namespace orbeko
