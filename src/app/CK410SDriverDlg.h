#pragma once

#include <QDialog>

namespace orbeko {

class CK410SDriverApp;

// The main window. For now a plain window with the program's title that comes to the front when the
// tray code arrives (a second start of the program); the skinned window replaces its face.
class CK410SDriverDlg final : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "Orbeko K-Gaming Mouse Driver";

  explicit CK410SDriverDlg(CK410SDriverApp& app, QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;

 private:
  void OnTrayMessage(qintptr code);

  CK410SDriverApp& app_;
};

}  // namespace orbeko
