/*
 * Records a key combination from four modifier check boxes and one recorded non-modifier key,
 * which is painted in the key field. Clicks or modifier presses toggle the boxes. Key events
 * arrive either as kMsgRecordedInput posts handled in event, or as direct calls to OnCapturedKey.
 * FillFromCombo packs the checked boxes and the key into a single combination code.
 */
#include "buttons/CSetting_SingleComboDlg.h"

#include <QPainter>

#include "config/FunctionCatalogue.h"
#include "controls/CGDIBitmapBtn.h"
#include "platform/PostMessage.h"
#include "session/InputHooks.h"

namespace orbeko {

namespace combopage = skin::combopage;

CSetting_SingleComboDlg::CSetting_SingleComboDlg(QWidget* parent) : CSettingPage(combopage::kPictures, parent) {
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    CGDIBitmapBtn* box = AddButton(combopage::kBoxes[i], true);
    // Each click flips that box's own check state.
    connect(box, &QAbstractButton::clicked, this, [box] { box->SetCheck(!box->GetCheck()); });
    boxes_[i] = box;
  }
}

// Several key codes map to each box, and the returned number indexes both boxes_ and kModifiers.
int CSetting_SingleComboDlg::BoxOfKey(std::uint32_t virtualKey) {
  switch (virtualKey) {
    case 0x11:
    case 0xA2:
    case 0xA3:
      return 0;
    case 0x12:
    case 0xA4:
    case 0xA5:
      return 1;
    case 0x10:
    case 0xA0:
    case 0xA1:
      return 2;
    case 0x5B:
    case 0x5C:
      return 3;
    default:
      return -1;
  }
}

void CSetting_SingleComboDlg::OnCapturedKey(std::uint32_t virtualKey, std::uint32_t flags) {
  if (const int box = BoxOfKey(virtualKey); box >= 0) {
    // Presses only (extended, injected and Alt-down presses included); releases change nothing.
    static constexpr std::uint32_t kPressFlags[] = {0x00, 0x01, 0x10, 0x11, 0x20, 0x21};
    for (const std::uint32_t press : kPressFlags) {
      // A modifier press toggles its box rather than setting it, so pressing the same modifier
      // twice unchecks it.
      if (flags == press) return SetBoxChecked(box, !IsBoxChecked(box));
    }
    return;
  }
  // Any other key, whatever its flags, replaces the recorded key. The code is cut to 8 bits, and
  // only the key field is repainted.
  recordedKey_ = static_cast<std::uint8_t>(virtualKey);
  update(ToQRect(combopage::kKeyRepaint));
}

void CSetting_SingleComboDlg::FillFromCombo(AssignmentResult& result) const {
  std::uint32_t modifiers = 0;
  int checked = 0;
  int lone = -1;
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (!boxes_[i]->GetCheck()) continue;
    // The modifier bits do not overlap, so adding them acts as OR: Ctrl and Shift give 1 + 2 = 3.
    modifiers += kModifiers[i].bit;
    ++checked;
    lone = static_cast<int>(i);
  }
  // recordedKey_ 0 means no key. Otherwise VkToUsage converts it, and a usage of 0 is treated
  // below as no key.
  const std::uint32_t usage = recordedKey_ ? VkToUsage(recordedKey_) : 0;
  std::uint32_t value = 0;
  // The usage goes in bits 16 and up and the modifier byte in bits 8 to 15. For example, usage
  // 0x04 with Ctrl+Shift gives 0x040300. With boxes but no key, one box alone sends its lone usage
  // (Alt gives 0xE2 << 16), while two or more give 0.
  if (modifiers == 0) {
    value = usage << 16;
  } else if (usage != 0) {
    value = (usage << 16) | (modifiers << 8);
  } else if (checked == 1) {
    value = static_cast<std::uint32_t>(kModifiers[static_cast<std::size_t>(lone)].loneUsage) << 16;
  }
  result.kind = AssignmentResult::kCombo;
  result.value = static_cast<int>(value);
}

bool CSetting_SingleComboDlg::IsBoxChecked(int box) const {
  return box >= 0 && box < static_cast<int>(boxes_.size()) && boxes_[static_cast<std::size_t>(box)]->GetCheck();
}

void CSetting_SingleComboDlg::SetBoxChecked(int box, bool on) {
  if (box >= 0 && box < static_cast<int>(boxes_.size())) boxes_[static_cast<std::size_t>(box)]->SetCheck(on);
}

bool CSetting_SingleComboDlg::event(QEvent* event) {
  if (const PostedMessage* m = AsPostedMessage(event)) {
    if (m->message() == kMsgRecordedInput) {
      OnCapturedKey(static_cast<std::uint32_t>(m->wParam()), static_cast<std::uint32_t>(m->lParam()));
    }
    return true;
  }
  return CSettingPage::event(event);
}

void CSetting_SingleComboDlg::paintEvent(QPaintEvent* event) {
  CSettingPage::paintEvent(event);
  // Nothing beyond the page picture is painted until a key has been recorded.
  if (!recordedKey_) return;
  QPainter painter(this);
  painter.setFont(SkinFont(14, 300));
  painter.setPen(FromColorRef(combopage::kKeyColor));
  const QRect field = ToQRect(combopage::kKeyField);
  const QString name = QString::fromStdString(KeyName(recordedKey_));
  // A long key name is cut with an ellipsis to fit the field's width.
  painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(name, Qt::ElideRight, field.width()));
}

}  // namespace orbeko
