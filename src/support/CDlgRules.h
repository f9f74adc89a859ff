#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "config/ProgramRules.h"
#include "controls/ElidedTextTips.h"
#include "controls/SkinResources.h"
#include "controls/SurfaceDrag.h"
#include "platform/FocusSource.h"
#include "platform/Result.h"

class QListWidget;

namespace orbeko {

class CGDIBitmapBtn;
class CMenuEx;
class UserNotifier;

// The program profiles window: the rules that give a program its own profile while it has the focus, the
// profile for every other program and the switch of the whole feature. Edits stay in the window until
// OK hands them to `save`; Cancel, the close button and Escape drop them. A save that fails is shown in
// the message box and the window stays open with the edits.
class CDlgRules final : public QDialog {
  Q_OBJECT

 public:
  struct Context {
    // The message box that says why a save failed.
    UserNotifier& notifier;
    // The rules as they are now, which the window starts from.
    ProgramRules rules;
    // The programs that have windows now, offered by the add menu (null: only the file item).
    std::function<std::vector<FocusedProgram>()> openPrograms;
    // Stores the edited rules (null: OK only closes).
    std::function<Status(const ProgramRules&)> save;
    // Why the focused program cannot be seen on this desktop, shown above the list; "" when it can.
    std::string focusUnavailable;
  };
  // Asks for a program file; "" cancels.
  using FileChooser = std::function<QString(QWidget* parent)>;

  // What the add menu offers for an open program: the name it shows and the name the rule stores.
  struct Offer {
    QString label;
    std::string program;
  };
  // Item ids of the add menu: the offers are 1..n in menu order, then the file item.
  static constexpr int kChooseFileItem = 1000;
  // Item ids of a profile menu: slot + 1.

  CDlgRules(Context context, QWidget* parent);
  ~CDlgRules() override;

  // The rules as edited so far.
  const ProgramRules& rules() const { return rules_; }
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  // The name a rule stores for an open program (its executable path, else its app id, else its window
  // class) and the name the add menu shows for it (app id, else class, else executable file name).
  static std::string StoredName(const FocusedProgram& program);
  static QString ShownName(const FocusedProgram& program);
  // The open programs the add menu offers now: once each, none that a rule covers already, by name.
  std::vector<Offer> Offers() const;

  // The commands.
  void OpenAddMenu();
  // The profile menu of a rule's row, or of the profile for all other programs (row -1).
  void OpenProfileMenu(int row);
  void ChooseProgramFile();
  // Adds a rule for the program (with the profile of all other programs) and selects it; a program that
  // has a rule already only gets its row selected.
  void AddProgram(const std::string& program);
  void RemoveSelected();
  void SetRuleSlot(int row, int slot);
  void ToggleEnabled();
  void OnOk();
  void OnCancel();

  QListWidget* list() const;
  // The popup menu open now, if any.
  CMenuEx* openMenu() const { return menu_; }
  CGDIBitmapBtn* enabledBox() const { return enabled_; }
  CGDIBitmapBtn* addButton() const { return add_; }
  CGDIBitmapBtn* removeButton() const { return remove_; }
  CGDIBitmapBtn* defaultChooser() const { return default_; }
  CGDIBitmapBtn* okButton() const { return ok_; }
  CGDIBitmapBtn* cancelButton() const { return cancel_; }
  CGDIBitmapBtn* closeButton() const { return close_; }

 public Q_SLOTS:
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  class RuleList;
  enum class MenuKind { kNone, kAdd, kProfile };

  void Refill(const std::string& selectProgram);
  void ShowMenu(CMenuEx* menu, MenuKind kind, const QRect& anchor);
  void CloseMenu();
  void OnMenuChosen(int id);
  QString SlotName(int slot) const;

  Context context_;
  ProgramRules rules_;
  FileChooser chooser_;
  SkinTriple pictures_;
  ElidedTextTips tips_;
  RuleList* list_ = nullptr;
  CGDIBitmapBtn* close_ = nullptr;
  CGDIBitmapBtn* enabled_ = nullptr;
  CGDIBitmapBtn* add_ = nullptr;
  CGDIBitmapBtn* remove_ = nullptr;
  CGDIBitmapBtn* default_ = nullptr;
  CGDIBitmapBtn* ok_ = nullptr;
  CGDIBitmapBtn* cancel_ = nullptr;
  QPointer<CMenuEx> menu_;
  MenuKind menuKind_ = MenuKind::kNone;
  std::vector<Offer> menuOffers_;  // what the open add menu offers, in item order
  int menuRow_ = -1;               // the row whose profile the open profile menu sets (-1: the default)
  SurfaceDrag drag_;
};

}  // namespace orbeko
