#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "buttons/AssignmentResult.h"
#include "buttons/CSettingPage.h"
#include "controls/ElidedTextTips.h"

namespace orbeko {

class CGDIBitmapBtn;

// The advanced functions page of the assignment dialog: play a sound, run a program, open a file or
// open a folder when the button is pressed. Every time the dialog opens, all rows start empty.
class CSetting_AdvanceDlg final : public CSettingPage {
  Q_OBJECT

 public:
  static constexpr int kRowCount = 4;
  // Asks the user for the path of a row (0 sound, 1 program, 2 file, 3 folder); nothing when cancelled.
  using Chooser = std::function<std::optional<QString>(int row, QWidget* parent)>;

  explicit CSetting_AdvanceDlg(int buttonIndex, QWidget* parent = nullptr);

  // The action tag of a row for a button: the action kind plus the button index in bits 16..23, and 6.
  static constexpr int ActionTag(int row, int buttonIndex) { return ((0xC0 + 16 * row + buttonIndex) << 16) + 6; }
  // The sound files the desktop's sound player reads (libcanberra: WAV and Ogg Vorbis).
  static QString SoundFilter();

  // The first checked row with a path: value := its tag, kind := advanced; value 0 when there is none.
  void FillFromAdvanced(AssignmentResult& result) const;

  // What a click on a row's browse button (or a double-click on its path) does: checks the row, then
  // asks for its path.
  void Browse(int row);
  void SetChooser(Chooser chooser) { chooser_ = std::move(chooser); }
  // The standard file and folder dialogs (the desktop portal's where there is one).
  static std::optional<QString> ChooseWithDialogs(int row, QWidget* parent);

  bool IsRowChecked(int row) const;
  QString PathOf(int row) const;
  CGDIBitmapBtn* option(int row) const { return options_[static_cast<std::size_t>(row)]; }
  CGDIBitmapBtn* browseButton(int row) const { return browse_[static_cast<std::size_t>(row)]; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ElidedTextTips tips_;  // the labels cut to fit, shown whole as tooltips
  void CheckRow(int row);

  int buttonIndex_;
  std::array<CGDIBitmapBtn*, kRowCount> options_{};
  std::array<CGDIBitmapBtn*, kRowCount> paths_{};
  std::array<CGDIBitmapBtn*, kRowCount> browse_{};
  Chooser chooser_ = &CSetting_AdvanceDlg::ChooseWithDialogs;
};

}  // namespace orbeko
