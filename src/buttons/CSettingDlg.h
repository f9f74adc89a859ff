#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <array>

#include "buttons/AssignmentResult.h"
#include "controls/ElidedTextTips.h"
#include "controls/SkinResources.h"
#include "controls/SurfaceDrag.h"

namespace orbeko {

class CGDIBitmapBtn;
class CSetting_AdvanceDlg;
class CSetting_BaseDlg;
class CSetting_MacroDlg;
class CSetting_SingleComboDlg;
class InputHooks;
class MacroLibrary;

// The assignment dialog: the user chooses one button's function on one of four pages (key
// combination, macro, basic, advanced), disables the button or restores its factory function. It is
// confirmed only with something chosen; result() then holds the choice.
class CSettingDlg final : public QDialog {
  Q_OBJECT

 public:
  enum Page { kComboPage = 1, kMacroPage = 2, kBasicPage = 3, kAdvancedPage = 4 };

  // `hooks` (may be null) captures keys for the combination page while it is shown.
  CSettingDlg(int buttonIndex, const QString& currentFunction, const MacroLibrary& macros, InputHooks* hooks,
              QWidget* parent);
  ~CSettingDlg() override;

  // Shows page n (1..4) and selects its tab; with the disable box checked, no page and no tab.
  void SelectPage(int n);

  // The buttons' commands.
  void OnClose();
  void OnDisable();
  void OnDefault();
  void OnOk();

  const AssignmentResult& assignment() const { return result_; }
  // The page shown now (0: none).
  int shownPage() const;
  bool keyCaptureOn() const { return keyCapture_; }

  CSetting_SingleComboDlg* comboPage() const { return combo_; }
  CSetting_MacroDlg* macroPage() const { return macro_; }
  CSetting_BaseDlg* basicPage() const { return base_; }
  CSetting_AdvanceDlg* advancedPage() const { return advanced_; }
  CGDIBitmapBtn* tab(int n) const { return tabs_[static_cast<std::size_t>(n - 1)]; }
  CGDIBitmapBtn* disableBox() const { return disable_; }
  CGDIBitmapBtn* defaultButton() const { return default_; }
  CGDIBitmapBtn* okButton() const { return ok_; }
  CGDIBitmapBtn* closeButton() const { return close_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  ElidedTextTips tips_;  // the labels cut to fit, shown whole as tooltips
  void SetKeyCapture(bool on);
  // Whether the dialog's own key events are the combination page's keys (no hook sees the keyboard).
  bool TakesOwnKeys() const;
  bool ForwardKey(QKeyEvent* event);
  void Finish(bool confirmed);

  AssignmentResult result_;
  QString currentFunction_;
  InputHooks* hooks_;
  SkinTriple pictures_;
  CGDIBitmapBtn* close_ = nullptr;
  std::array<CGDIBitmapBtn*, 4> tabs_{};
  CGDIBitmapBtn* disable_ = nullptr;
  CGDIBitmapBtn* default_ = nullptr;
  CGDIBitmapBtn* ok_ = nullptr;
  CSetting_SingleComboDlg* combo_ = nullptr;
  CSetting_MacroDlg* macro_ = nullptr;
  CSetting_BaseDlg* base_ = nullptr;
  CSetting_AdvanceDlg* advanced_ = nullptr;
  bool keyCapture_ = false;
  SurfaceDrag drag_;
};

}  // namespace orbeko
