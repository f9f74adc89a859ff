#pragma once

#include "buttons/AssignmentResult.h"
#include "buttons/CSettingPage.h"

namespace orbeko {

class CListBoxEx;
class MacroLibrary;

// The macro page of the assignment dialog: the game groups, and the stored macros of the chosen group.
class CSetting_MacroDlg final : public CSettingPage {
  Q_OBJECT

 public:
  CSetting_MacroDlg(const MacroLibrary& macros, QWidget* parent = nullptr);

  // kind := macro and value := the selected macro's id; value 0 when none is selected.
  void FillFromMacro(AssignmentResult& result) const;

  // Lists the macros of game entry `index` (group index + 1), as a selection in the game list does.
  void SelectGame(int index);

  CListBoxEx* gameList() const { return games_; }
  CListBoxEx* macroList() const { return macros_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void FillMacroList(int group);

  const MacroLibrary& library_;
  CListBoxEx* games_;
  CListBoxEx* macros_;
  int lastGame_ = -1;
};

}  // namespace orbeko
