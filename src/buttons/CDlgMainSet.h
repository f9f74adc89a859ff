#pragma once

#include <QPixmap>
#include <QPoint>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "buttons/ButtonPageRules.h"
#include "config/DeviceValues.h"
#include "controls/CPage.h"
#include "controls/ElidedTextTips.h"
#include "controls/SkinResources.h"
#include "platform/GridTimer.h"

namespace orbeko {

class CBitmapEdit;
class CGDIBitmapBtn;
class CIrrButton;
class CMouseDlg;
class CPngHSliderBar;
class CSettingDlg;
class InputHooks;
class MacroLibrary;
class ProfileState;
class UserNotifier;

// The button settings page: DPI levels, pointer speed and precision, sensor height, report rate, wheel
// scrolling and the eight button functions. It edits the current profile in memory only; the main
// window's apply sends it to the mouse, to the desktop and to disk.
class CDlgMainSet final : public CPage {
  Q_OBJECT

 public:
  // What the page works on, all owned by the main window.
  struct Context {
    ProfileState& profiles;
    const MacroLibrary& macros;
    UserNotifier& notifier;
    std::string deviceModel;
    InputHooks* hooks = nullptr;  // key capture of the assignment dialog
  };
  // Runs the assignment dialog; returns QDialog::Accepted when it was confirmed. Tests drive it.
  using DialogRunner = std::function<int(CSettingDlg& dialog)>;

  static constexpr int kHighlightIntervalMs = 200;
  static constexpr int kLinesCheckIntervalMs = 4000;
  // Hover hint numbers.
  enum Hint : int {
    kHintDpi = 12,
    kHintSpeed = 13,
    kHintPrecision = 14,
    kHintSensor = 15,
    kHintRate = 16,
    kHintLines = 17,
    kHintScreen = 18,
    kHintDpiCaption = 64,
    kHintSensorCaption = 65,
    kHintRateCaption = 66,
    kHintWheelCaption = 67,
    kHintButtons = 68,
  };

  CDlgMainSet(Context context, QWidget* parent);
  ~CDlgMainSet() override;

  // Shows the current profile's values.
  void RefreshFromProfile();
  // Puts the lines box back in 1..30 and stores it (before an apply, and every few seconds).
  void NormalizeScrollLines();
  // Takes the faces and tooltips of the interface language after a language switch.
  void ApplyLanguage();
  // The mouse picture beside the page, whose buttons light up while the pointer is over their tabs.
  void SetMousePage(CMouseDlg* mouse) { mouse_ = mouse; }
  void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }

  // The controls' commands.
  void OnDpiClicked(int index);
  void OnPrecisionClicked();
  void OnRateClicked(int index);
  void OnLinesChoice();
  void OnScreenChoice();
  void OnLinesStep(int delta);
  // Opens the assignment dialog for button `index` and stores what it returns, if the rules allow it.
  void OpenAssignment(int index);
  // The mouse picture follows the pointer over the tabs, looked at every 200 ms while the pointer moves.
  void UpdateMouseHighlight(const QPoint& globalCursor, bool mainWindowActive);
  // The pointer moved (anywhere on the screen): the highlight is looked at on the next tick.
  void OnPointerMotion();

  // The hint numbers of the controls under a page point.
  std::vector<int> HintsAt(const QPoint& point) const;

  CGDIBitmapBtn* dpiButton(int i) const { return dpi_[static_cast<std::size_t>(i)]; }
  CGDIBitmapBtn* precisionSwitch() const { return precision_; }
  CGDIBitmapBtn* rateButton(int i) const { return rates_[static_cast<std::size_t>(i)]; }
  CGDIBitmapBtn* linesChoice() const { return linesChoice_; }
  CGDIBitmapBtn* screenChoice() const { return screenChoice_; }
  CGDIBitmapBtn* linesUp() const { return linesUp_; }
  CGDIBitmapBtn* linesDown() const { return linesDown_; }
  CBitmapEdit* linesBox() const { return linesBox_; }
  CIrrButton* tab(int i) const { return tabs_[static_cast<std::size_t>(i)]; }
  CPngHSliderBar* speedSlider() const { return speed_; }
  CPngHSliderBar* heightSlider() const { return height_; }
  int lineCount() const { return lineCount_; }
  int openButton() const { return openButton_; }
  bool highlightRunning() const { return highlightTimer_.isActive(); }
  bool linesCheckRunning() const { return linesTimer_.isActive(); }
  // For tests that step time themselves.
  GridTimer& highlightTimer() { return highlightTimer_; }
  GridTimer& linesCheckTimer() { return linesTimer_; }
  // The section captions cut to fit at the last painting.
  const ElidedTextTips& captionTips() const { return captionTips_; }

 protected:
  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // Places the controls and cuts their looks for the face of the interface language.
  void ApplySkin();
  void SetTooltips();
  void SetLinesEnabled(bool on);
  // The lines box changed (text or caret): checked on the next tick unless the check would leave it so.
  void OnLinesBoxEdited();
  // Whether the check would change nothing: text, line count, profile and caret are what it leaves.
  bool LinesBoxAsChecked() const;
  void SetLineCount(int lines);
  void RefreshTab(int index);
  bool chineseFace() const { return chineseFace_; }

  Context context_;
  DialogRunner runDialog_;
  CMouseDlg* mouse_ = nullptr;
  bool chineseFace_ = false;
  SkinTriple face_;
  std::array<CGDIBitmapBtn*, kDpiSteps.size()> dpi_{};
  DpiChecks dpiChecks_{};
  CPngHSliderBar* speed_ = nullptr;
  CPngHSliderBar* height_ = nullptr;
  CGDIBitmapBtn* precision_ = nullptr;
  std::array<CGDIBitmapBtn*, kReportIntervals.size()> rates_{};
  CGDIBitmapBtn* linesChoice_ = nullptr;
  CGDIBitmapBtn* screenChoice_ = nullptr;
  CBitmapEdit* linesBox_ = nullptr;
  CGDIBitmapBtn* linesUp_ = nullptr;
  CGDIBitmapBtn* linesDown_ = nullptr;
  std::array<CGDIBitmapBtn*, 6> captions_{};  // hover areas only: the page writes the captions
  ElidedTextTips captionTips_;
  std::array<CIrrButton*, skin::mainset::kTabCount> tabs_{};
  int lineCount_ = 1;
  int openButton_ = -1;
  // Both run only when there is something new to look at: the pointer moved, the lines box was edited.
  GridTimer highlightTimer_;
  GridTimer linesTimer_;
  bool linesCheckOn_ = false;  // the lines choice is on, so edits are checked
  bool normalizing_ = false;   // the check's own changes to the box are not edits
  bool windowActive_ = false;  // the main window is in front: motion may light the picture
  int motionListener_ = 0;
  QWidget* watchedWindow_ = nullptr;  // the main window, whose activation reaches eventFilter
  QObject* watchedHandle_ = nullptr;  // its native window, whose pointer events reach eventFilter
};

}  // namespace orbeko
