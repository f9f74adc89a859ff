#pragma once

#include <array>
#include <cstdint>

#include "buttons/AssignmentResult.h"
#include "buttons/CSettingPage.h"

namespace orbeko {

class CListBoxEx;

// The basic functions page of the assignment dialog: the catalogue functions a button may take, in the
// interface language.
class CSetting_BaseDlg final : public CSettingPage {
  Q_OBJECT

 public:
  struct Entry {
    const char* textKey;
    std::int32_t code;
  };
  static constexpr int kEntryCount = 24;
  // Scroll up, scroll down and DPI are not offered: a button gets them back only through the default.
  static const std::array<Entry, kEntryCount>& Entries();

  explicit CSetting_BaseDlg(QWidget* parent = nullptr);

  // value := the selected entry's code, 0 when none is selected; the kind stays as it is.
  void FillFromBasic(AssignmentResult& result) const;

  CListBoxEx* list() const { return list_; }

 private:
  CListBoxEx* list_;
};

}  // namespace orbeko
