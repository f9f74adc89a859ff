#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "controls/CPage.h"
#include "controls/SkinResources.h"

namespace orbeko {

class Autostart;
class CGDIBitmapBtn;
class ProfileState;
class Shell;
class UserNotifier;

// The support page: driver and firmware versions, update check, web site, profile import and export,
// factory settings.
class CDlgSupport final : public CPage {
  Q_OBJECT

 public:
  static constexpr const char* kDriverVersion = "V1.0.0";

  struct Context {
    ProfileState& profiles;
    UserNotifier& notifier;
    Shell& shell;
    std::string webSite;
    // The firmware update check behind the check-for-update button (none: the button does nothing).
    std::function<void()> checkForUpdate;
    // The log-in autostart entry behind the page's switch (none: the switch is hidden).
    Autostart* autostart = nullptr;
    // Opens the program profiles window (none: its button is hidden).
    std::function<void()> openRules = nullptr;
  };
  // Asks for a profile file to import (save false) or where to export one to (save true); "" cancels.
  using FileChooser = std::function<QString(bool save)>;

  CDlgSupport(Context context, QWidget* parent);
  ~CDlgSupport() override;

  // The firmware version as the device connection read it ("" when unknown).
  void SetFirmwareVersionText(const QString& text);
  const QString& firmwareVersionText() const { return firmwareVersionText_; }
  // What the page shows for it: "Unknown", "V 0.1.2", …
  QString FirmwareVersionShown() const;
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  // Tooltips in the interface language.
  void ApplyLanguage();

  // The buttons' commands.
  void OnCheckUpdate();
  void OnWebSite();
  void OnImport();
  void OnExport();
  void OnRestoreDefaults();
  void OnAutostart();
  void OnRules();
  CGDIBitmapBtn* autostartSwitch() const { return autostart_; }
  CGDIBitmapBtn* rulesButton() const { return rules_; }

  std::vector<int> HintsAt(const QPoint& point) const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Context context_;
  FileChooser chooser_;
  SkinTriple face_;
  QString firmwareVersionText_;
  CGDIBitmapBtn* update_ = nullptr;
  CGDIBitmapBtn* web_ = nullptr;
  CGDIBitmapBtn* import_ = nullptr;
  CGDIBitmapBtn* export_ = nullptr;
  CGDIBitmapBtn* restore_ = nullptr;
  CGDIBitmapBtn* autostart_ = nullptr;
  CGDIBitmapBtn* rules_ = nullptr;
  CGDIBitmapBtn* driverCaption_ = nullptr;
  CGDIBitmapBtn* firmwareCaption_ = nullptr;
};

}  // namespace orbeko
