/*
 * Shows the macro page as two skinned lists: the game groups, and the macros of the chosen group
 * taken from the shared macro library. Each game line stores its group minus one as its value. A
 * selection-change message posted for the game list calls SelectGame with the new row, which
 * refills the macro list. FillFromMacro reads the selected macro's id back. The page holds a
 * reference to the library, so the library must outlive the page.
 */
#include "buttons/CSetting_MacroDlg.h"

#include "config/MacroLibrary.h"
#include "config/UiText.h"
#include "controls/CListBoxEx.h"
#include "controls/CSkinScrollBar.h"
#include "platform/PostMessage.h"

namespace orbeko {

namespace macrochoice = skin::macrochoice;

namespace {

// The Chinese game list names the Dota 2 group by its menu text.
constexpr int kDotaGroup = 13;
constexpr const char* kDotaChineseEntry = "远古遗迹守卫2（Dota 2） ";

CListBoxEx* NewList(int id, const skin::Rect& rect, QWidget* parent) {
  auto* list = new CListBoxEx(id, parent);
  list->setGeometry(ToQRect(rect));
  // The look of the basic page's list.
  list->SetItemHeight(skin::basepage::kItemHeight);
  list->SetColors(FromColorRef(skin::basepage::kBackground), FromColorRef(skin::basepage::kSelection));
  list->SetTextColors(FromColorRef(skin::basepage::kText), FromColorRef(skin::basepage::kSelectedText));
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  AttachSkinScrollBars(list, LoadBitmapResource(skin::scrollbar::kResource));
  return list;
}

}  // namespace

CSetting_MacroDlg::CSetting_MacroDlg(const MacroLibrary& macros, QWidget* parent)
    : CSettingPage(macrochoice::kPictures, parent),
      library_(macros),
      games_(NewList(macrochoice::kGameListId, macrochoice::kGameList, this)),
      macros_(NewList(macrochoice::kMacroListId, macrochoice::kMacroList, this)) {
  // The interface counts as Chinese only when chineseUi is 1. Only then does group kDotaGroup get
  // the fixed entry in place of its button text.
  const bool chinese = chineseUi.load() == 1;
  for (int group = 1; group <= kMacroGroupCount; ++group) {
    const std::string text =
        chinese && group == kDotaGroup ? std::string(kDotaChineseEntry) : MacroGroupButtonText(group);
    games_->AddItem(CListBoxEx::kPlainLine, QString::fromStdString(text), static_cast<std::uint32_t>(group - 1));
  }
  games_->clearSelection();
  games_->setCurrentRow(-1);
  games_->scrollToTop();
  // With lastGame_ at -1, FillMacroList(0) clears the macro list without filling it, since group 0
  // is below 1.
  lastGame_ = -1;
  FillMacroList(lastGame_ + 1);
}

void CSetting_MacroDlg::SelectGame(int index) {
  // Choosing the current row again does nothing, so the macro list and its selection are kept.
  if (index == lastGame_) return;
  lastGame_ = index;
  FillMacroList(index + 1);
}

// The group is 1-based: game row 2 lists the records whose Group() is 3. All kSlotCount slots are
// scanned in slot order, and unused records are skipped.
void CSetting_MacroDlg::FillMacroList(int group) {
  // Updates stay off while the list is rebuilt and its selection cleared, so it repaints once at
  // the end.
  macros_->setUpdatesEnabled(false);
  macros_->clear();
  if (group >= 1) {
    for (int i = 0; i < MacroLibrary::kSlotCount; ++i) {
      const MacroRecord& record = library_.slot(i);
      if (!record.IsInUse() || record.Group() != group) continue;
      macros_->AddItem(CListBoxEx::kPlainLine, QString::fromStdString(record.Name()),
                       static_cast<std::uint32_t>(record.id));
    }
  }
  macros_->clearSelection();
  macros_->setCurrentRow(-1);
  macros_->setUpdatesEnabled(true);
}

void CSetting_MacroDlg::FillFromMacro(AssignmentResult& result) const {
  result.value = 0;
  const int row = macros_->currentRow();
  // With nothing selected, value becomes 0 and kind keeps whatever it held before.
  if (row < 0 || !macros_->item(row)->isSelected()) return;
  result.kind = AssignmentResult::kMacro;
  result.value = static_cast<int>(macros_->lineValue(row));
}

bool CSetting_MacroDlg::event(QEvent* event) {
  if (const PostedMessage* m = AsPostedMessage(event)) {
    // wParam carries the sending list's id and lParam the new row, so changes in the macro list
    // itself are ignored here.
    if (m->message() == CListBoxEx::kMsgListSelChange && static_cast<int>(m->wParam()) == macrochoice::kGameListId) {
      SelectGame(static_cast<int>(m->lParam()));
    }
    // Every posted message is consumed, even one this page does not act on, so none reaches
    // CSettingPage::event.
    return true;
  }
  return CSettingPage::event(event);
}

}  // namespace orbeko
