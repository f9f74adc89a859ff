#pragma once

#include "app/CPage.h"

#include <QString>

namespace orbeko {

// The support page: driver and firmware versions, update check, web site, import and export,
// factory settings. Its controls come with the support work; the main window already hands it the
// firmware version.
class CDlgSupport final : public CPage {
  Q_OBJECT

 public:
  explicit CDlgSupport(QWidget* parent = nullptr) : CPage(parent) {}

  // The firmware version as the page shows it (empty when unknown).
  void SetFirmwareVersionText(const QString& text) { firmwareVersionText_ = text; }
  const QString& firmwareVersionText() const { return firmwareVersionText_; }

 private:
  QString firmwareVersionText_;
};

}  // namespace orbeko
