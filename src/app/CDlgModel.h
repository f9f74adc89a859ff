#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <array>
#include <string>

#include "controls/SurfaceDrag.h"
#include "menuex/MenuEx.h"
#include "platform/AppPaths.h"

namespace orbeko {

class CGDIBitmapBtn;
class MenuExLibrary;

// The device model chooser, run by the main window when DeviceModel.ini names no known model: the
// user picks the model from a popup of the menu library and confirms with OK, which stores it.
// DoModal() returns QDialog::Accepted (1) for OK and 2 for the close button or a close command.
class CDlgModel : public QDialog {
  Q_OBJECT

 public:
  struct Model {
    const char* name;
    int menuId;
  };
  // The seven models in menu order, with the ids their menu items carry.
  static constexpr std::array<Model, 7> kModels{
      {{"K41", 33}, {"K42", 34}, {"K45", 37}, {"K46", 38}, {"K48", 40}, {"K49", 41}, {"K410", 42}}};
  static constexpr int kCancel = 2;
  // Records handed to the menu library; only the first kModels.size() are filled.
  static constexpr int kMenuRecords = 200;

  // `deviceModel` is the application's model name, which the dialog overwrites (with "K41" at once).
  // Without a menu library (or without its CreateMenuEx) the model button opens nothing.
  CDlgModel(AppPaths paths, std::string& deviceModel, MenuExLibrary* menu, QWidget* parent = nullptr);
  ~CDlgModel() override;

  int DoModal();

  // True for one of the seven model names, compared exactly ("k42" is not a model).
  static bool IsKnownModel(const std::string& name);

  // The eight picture paths the menu gets: plain item normal, hover, pressed, disabled, then the same
  // four for an item with a sub-menu, each under <program folder>/skins/Menu.
  // The records of the model popup: kMenuRecords, the first seven filled.
  static std::array<MenuExItem, kMenuRecords> MenuItems();

  CGDIBitmapBtn* closeButton() const { return close_; }
  CGDIBitmapBtn* modelButton() const { return model_; }
  CGDIBitmapBtn* okButton() const { return ok_; }
  // The errno of the last failed write of DeviceModel.ini, 0 when it was written; the caller tells the
  // user, since the model then serves this run only and the chooser comes back at the next start.
  int writeError() const { return writeError_; }

 public Q_SLOTS:
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void OpenModelMenu();
  void OnMenuChosen(qintptr lParam);
  void WriteModel();

  AppPaths paths_;
  std::string& deviceModel_;
  MenuExLibrary* menu_;
  bool chinese_;  // the interface language when the dialog was made
  int writeError_ = 0;
  QPixmap normal_, over_, down_;
  CGDIBitmapBtn* close_ = nullptr;
  CGDIBitmapBtn* model_ = nullptr;
  CGDIBitmapBtn* ok_ = nullptr;
  SurfaceDrag drag_;
};

}  // namespace orbeko
