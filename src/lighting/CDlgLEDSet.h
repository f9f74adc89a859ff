#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/DeviceValues.h"
#include "controls/CPage.h"
#include "controls/SkinResources.h"

namespace orbeko {

class CBitmapEdit;
class CColorBtn;
class CGDIBitmapBtn;
class CPngHSliderBar;
class ProfileState;

// The lighting page: mode, colour (swatch, wheel or sliders), brightness, breathing speed and body
// light of the current profile, edited in memory; apply sends them.
class CDlgLEDSet final : public CPage {
  Q_OBJECT

 public:
  // The layout (and face) follows the interface language at creation; the K42 has faces of its own.
  CDlgLEDSet(ProfileState& profiles, const std::string& deviceModel, QWidget* parent);
  ~CDlgLEDSet() override;

  // Shows the current profile's lighting.
  void RefreshFromProfile();
  // Tooltips in the interface language (the layout stays as it was made).
  void ApplyLanguage();

  // The controls' commands.
  void OnModeClicked(LedMode mode);
  void OnBodyLight(bool on);
  void OnSwatchClicked(int index);
  // A click on the page at `point`: picks the colour under it when it lies on the colour wheel.
  bool PickFromWheel(const QPoint& point);

  std::vector<int> HintsAt(const QPoint& point) const;
  bool chineseLayout() const { return chinese_; }
  bool colorPickEnabled() const { return colorPick_; }
  CGDIBitmapBtn* modeButton(LedMode mode) const { return modes_[static_cast<std::size_t>(mode - 1)]; }
  CGDIBitmapBtn* swatch(int i) const { return swatches_[static_cast<std::size_t>(i)]; }
  CGDIBitmapBtn* bodyOn() const { return bodyOn_; }
  CGDIBitmapBtn* bodyOff() const { return bodyOff_; }
  CPngHSliderBar* colorSlider(int c) const { return rgbSliders_[static_cast<std::size_t>(c)]; }
  CPngHSliderBar* speedSlider() const { return speed_; }
  CPngHSliderBar* brightnessSlider() const { return brightness_; }
  CBitmapEdit* colorField(int c) const { return fields_[static_cast<std::size_t>(c)]; }
  CColorBtn* preview() const { return preview_; }
  std::array<int, 3> shownColor() const { return shown_; }

 protected:
  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void EnableColorControls(bool enable);
  void WriteFields();
  void SetShown(std::uint32_t color);
  void UnselectSwatches();
  void UpdateCursor(const QPoint& point);
  bool InWheel(const QPoint& point) const;

  ProfileState& profiles_;
  bool chinese_ = false;
  SkinTriple face_;
  QImage faceImage_;
  std::array<CGDIBitmapBtn*, kLedModeCount> modes_{};
  CPngHSliderBar* speed_ = nullptr;
  CPngHSliderBar* brightness_ = nullptr;
  CGDIBitmapBtn* bodyOn_ = nullptr;
  CGDIBitmapBtn* bodyOff_ = nullptr;
  CColorBtn* preview_ = nullptr;
  std::array<CGDIBitmapBtn*, skin::ledpage::kSwatchCount> swatches_{};
  std::array<CPngHSliderBar*, 3> rgbSliders_{};
  std::array<CBitmapEdit*, 3> fields_{};
  std::array<CGDIBitmapBtn*, 6> captions_{};
  std::array<int, 3> shown_{};
  bool colorPick_ = true;
};

}  // namespace orbeko
