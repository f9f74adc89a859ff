/*
 * Builds the basic-functions page as one skinned list, filled in table order with one line per
 * entry, and reads the selected line back into an assignment result. Each line's text comes from
 * the interface language and its value is the entry's code. The constructor leaves no row current,
 * so FillFromBasic yields 0 until the user picks a line.
 */
#include "buttons/CSetting_BaseDlg.h"

#include "config/UiText.h"
#include "controls/CListBoxEx.h"
#include "controls/CSkinScrollBar.h"

namespace orbeko {

namespace basepage = skin::basepage;

const std::array<CSetting_BaseDlg::Entry, CSetting_BaseDlg::kEntryCount>& CSetting_BaseDlg::Entries() {
  // A function-local static table, built once and returned by reference. Its order is the order of
  // the lines in the list, and it must hold exactly kEntryCount entries (24 here).
  static constexpr std::array<Entry, kEntryCount> kEntries{{
      {"str_close", 81},      {"str_lock", 82},          {"str_run", 84},
      {"str_show", 85},       {"str_win8_classic", 123}, {"str_win8_switch", 124},
      {"str_win8_winp", 126}, {"str_win8_winm", 127},    {"str_find", 125},
      {"str_mouseleft", 1},   {"str_mouseright", 2},     {"str_mousemiddle", 4},
      {"str_pre", 8},         {"str_back", 16},          {"str_player", 40},
      {"str_PL", 32},         {"str_stop", 33},          {"str_pre_media", 34},
      {"str_next_media", 35}, {"str_vol_dw", 38},        {"str_vol_up", 37},
      {"str_mute", 39},       {"str_snipe", 142},        {"str_fire", 143},
  }};
  return kEntries;
}

CSetting_BaseDlg::CSetting_BaseDlg(QWidget* parent)
    : CSettingPage(basepage::kPictures, parent), list_(new CListBoxEx(basepage::kListId, this)) {
  list_->setGeometry(ToQRect(basepage::kList));
  list_->SetItemHeight(basepage::kItemHeight);
  list_->SetColors(FromColorRef(basepage::kBackground), FromColorRef(basepage::kSelection));
  list_->SetTextColors(FromColorRef(basepage::kText), FromColorRef(basepage::kSelectedText));
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  AttachSkinScrollBars(list_, LoadBitmapResource(skin::scrollbar::kResource));
  for (const Entry& entry : Entries()) {
    // The entry's code is stored as the line value, and FillFromBasic reads it back with
    // lineValue.
    list_->AddItem(CListBoxEx::kPlainLine, QString::fromStdString(UiTextOf(entry.textKey)),
                   static_cast<std::uint32_t>(entry.code));
  }
  // Adding selects each new line; the page opens with nothing chosen.
  list_->clearSelection();
  // The current row is cleared as well as the selection, because FillFromBasic checks both.
  list_->setCurrentRow(-1);
  list_->scrollToTop();
}

void CSetting_BaseDlg::FillFromBasic(AssignmentResult& result) const {
  result.value = 0;
  const int row = list_->currentRow();
  // A current row alone is not enough: it must also be selected, so a current row whose selection
  // was cleared still gives 0.
  if (row >= 0 && list_->item(row)->isSelected()) result.value = static_cast<int>(list_->lineValue(row));
}

}  // namespace orbeko
