#pragma once

#include <array>
#include <cstdint>

#include "buttons/AssignmentResult.h"
#include "buttons/CSettingPage.h"
#include "platform/QtMessageSink.h"

namespace orbeko {

// The key-combination page of the assignment dialog: the modifier boxes and the last key pressed.
// Keys come from the input hooks (posted as kMsgRecordedInput to sink()) or, where the hooks cannot see
// the keyboard, from the dialog's own key events through OnCapturedKey.
class CSetting_SingleComboDlg final : public CSettingPage {
  Q_OBJECT

 public:
  // Ctrl, Alt, Shift, Win: the box order on the page.
  struct Modifier {
    std::uint8_t bit;        // in the combination code's modifier byte
    std::uint8_t loneUsage;  // the usage sent when the modifier alone is the combination
  };
  static constexpr std::array<Modifier, 4> kModifiers{{{1, 0xE0}, {4, 0xE2}, {2, 0xE1}, {8, 0xE3}}};

  explicit CSetting_SingleComboDlg(QWidget* parent = nullptr);

  // One keyboard event in the hooks' form: a press of a modifier flips its box, any other key event
  // becomes the recorded key.
  void OnCapturedKey(std::uint32_t virtualKey, std::uint32_t flags);
  // kind := combination; value := its code, 0 when nothing makes one.
  void FillFromCombo(AssignmentResult& result) const;

  MessageSink* sink() { return &sink_; }
  bool IsBoxChecked(int box) const;
  void SetBoxChecked(int box, bool on);
  std::uint8_t recordedKey() const { return recordedKey_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The box of a modifier key (-1 for other keys).
  static int BoxOfKey(std::uint32_t virtualKey);

  std::array<class CGDIBitmapBtn*, 4> boxes_{};
  std::uint8_t recordedKey_ = 0;
  QtMessageSink sink_{this};
};

}  // namespace orbeko
