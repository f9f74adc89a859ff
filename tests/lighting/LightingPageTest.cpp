// The lighting page on the offscreen platform: what its controls store in the profile and show.
#include <gtest/gtest.h>

#include <QTest>

#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CBitmapEdit.h"
#include "controls/CColorBtn.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CPngHSliderBar.h"
#include "controls/WindowMessages.h"
#include "lighting/CDlgLEDSet.h"
#include "platform/PostMessage.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

namespace ledpage = skin::ledpage;

class LightingPageTest : public ::testing::Test {
 protected:
  LightingPageTest() : profiles_(dir_.path(), notifier_) {
    // chineseUi is set before the page is built, since the layout is chosen at construction, as
    // the Chinese test shows.
    chineseUi = 0;
    FillDefaultProfile(profiles_.current());
    page_ = std::make_unique<CDlgLEDSet>(profiles_, "K46", nullptr);
  }
  ProfileConfig& p() { return profiles_.current(); }
  void Click(const skin::Rect& r) {
    // Finds the control under the centre of a skin rectangle and clicks it at that point in its
    // own coordinates, failing if no control lies there.
    QWidget* child = page_->childAt(ToQRect(r).center());
    ASSERT_NE(child, nullptr);
    QTest::mouseClick(child, Qt::LeftButton, {}, child->mapFrom(page_.get(), ToQRect(r).center()));
  }
  std::array<QString, 3> Fields() const {
    return {page_->colorField(0)->text(), page_->colorField(1)->text(), page_->colorField(2)->text()};
  }
  int SelectedSwatches() const {
    int n = 0;
    for (int i = 0; i < ledpage::kSwatchCount; ++i) n += page_->swatch(i)->GetCheck() ? 1 : 0;
    return n;
  }

  test::TempDir dir_;
  test::RecordingNotifier notifier_;
  ProfileState profiles_;
  std::unique_ptr<CDlgLEDSet> page_;
};

TEST_F(LightingPageTest, TheDefaultProfileShowsSpectrumWithTheColourControlsOff) {
  EXPECT_TRUE(page_->modeButton(kLedSpectrum)->GetCheck());
  EXPECT_TRUE(page_->bodyOn()->GetCheck());
  EXPECT_EQ(page_->speedSlider()->GetPos(), 3);
  EXPECT_EQ(page_->brightnessSlider()->GetPos(), 5);
  EXPECT_EQ(SelectedSwatches(), 0);
  EXPECT_EQ(page_->preview()->GetColor(), QColor(255, 0, 0));
  EXPECT_FALSE(page_->colorPickEnabled());
  EXPECT_EQ(Fields(), (std::array<QString, 3>{"0", "0", "0"}));
}

TEST_F(LightingPageTest, ModesWithoutColourKeepTheColourForLater) {
  // Mode buttons are listed from mode 1, hence the index mode - 1.
  Click(ledpage::kModes[kLedSteady - 1].english);
  EXPECT_EQ(p().ledMode, kLedSteady);
  // ledColor 255 holds red in its low byte, so Steady shows 255, 0, 0. Colourless modes show zeros
  // and disable the swatches but leave ledColor at 255, which Breathing shows again.
  EXPECT_EQ(Fields(), (std::array<QString, 3>{"255", "0", "0"}));
  EXPECT_TRUE(page_->swatch(3)->isEnabled());
  for (int mode : {kLedSpectrum, kLedApmBreathing, kLedOff}) {
    Click(ledpage::kModes[static_cast<std::size_t>(mode - 1)].english);
    EXPECT_EQ(p().ledMode, mode);
    EXPECT_EQ(Fields(), (std::array<QString, 3>{"0", "0", "0"})) << mode;
    EXPECT_FALSE(page_->swatch(3)->isEnabled()) << mode;
    EXPECT_EQ(p().ledColor, 255u) << mode;
  }
  // The wheel picks nothing while the mode has no colour.
  EXPECT_FALSE(page_->PickFromWheel(ToQRect(ledpage::kWheel).center()));
  Click(ledpage::kModes[kLedBreathing - 1].english);
  EXPECT_EQ(Fields(), (std::array<QString, 3>{"255", "0", "0"}));
  EXPECT_TRUE(page_->colorPickEnabled());
}

TEST_F(LightingPageTest, SwatchThenRedSliderMakesACustomColour) {
  Click(ledpage::kModes[kLedSteady - 1].english);
  Click(ledpage::SwatchRect(5, false));
  // Swatch 5 stores red 39 in the low byte and green 249 in the next, with blue 0. It also
  // remembers the swatch index and clears the custom flag.
  EXPECT_EQ(p().ledColor, 39u | (249u << 8));
  EXPECT_EQ(p().ledSwatchIndex, 5);
  EXPECT_EQ(p().ledCustomColor, 0);
  EXPECT_TRUE(page_->swatch(5)->GetCheck());
  // Slider changes arrive as posted messages carrying the slider's id, so processEvents must run
  // first. The red slider replaces only the low byte, 39 becoming 200, marks the colour custom and
  // unchecks the swatch.
  PostMessage(page_.get(), msg::kSliderChanged, 200, ledpage::kColorSliderIds[0]);
  QCoreApplication::processEvents();
  EXPECT_EQ(p().ledColor, 200u | (249u << 8));  // only the red byte
  EXPECT_EQ(p().ledCustomColor, 1);
  EXPECT_EQ(SelectedSwatches(), 0);
  EXPECT_EQ(Fields(), (std::array<QString, 3>{"200", "249", "0"}));
  EXPECT_EQ(page_->preview()->GetColor(), QColor(200, 249, 0));
  PostMessage(page_.get(), msg::kSliderChanged, 9, ledpage::kBrightnessSliderId);
  PostMessage(page_.get(), msg::kSliderChanged, 2, ledpage::kSpeedSliderId);
  QCoreApplication::processEvents();
  EXPECT_EQ(p().ledBrightness, 9);
  EXPECT_EQ(p().breathingSpeed, 2);
}

TEST_F(LightingPageTest, TheWheelGivesTheColourItShows) {
  Click(ledpage::kModes[kLedSteady - 1].english);
  const QRect wheel = ToQRect(ledpage::kWheel);
  // Right of the centre the wheel is red, at its middle white.
  ASSERT_TRUE(page_->PickFromWheel(QPoint(wheel.right() - 4, wheel.center().y())));
  const std::uint32_t red = p().ledColor;
  EXPECT_GT(red & 0xFF, 200u);
  EXPECT_LT((red >> 16) & 0xFF, 60u);
  EXPECT_EQ(p().ledCustomColor, 1);
  EXPECT_FALSE(page_->PickFromWheel(wheel.topLeft()));  // the box's corner lies outside the ellipse
  EXPECT_EQ(p().ledColor, red);
}

TEST_F(LightingPageTest, AStoredSwatchBeyondTheTableShowsTheFirst) {
  p().ledMode = kLedSteady;
  p().ledCustomColor = 0;
  p().ledSwatchIndex = 30;
  // A swatch index beyond the table is reset to 0 on refresh, and swatch 0 is shown checked.
  page_->RefreshFromProfile();
  EXPECT_EQ(p().ledSwatchIndex, 0);
  EXPECT_TRUE(page_->swatch(0)->GetCheck());
  // A mode outside 1..5 leaves the controls as they were.
  p().ledMode = 9;
  page_->RefreshFromProfile();
  EXPECT_TRUE(page_->modeButton(kLedSteady)->GetCheck());
}

TEST_F(LightingPageTest, TheChineseLayoutAndTheK42) {
  // chineseUi is restored right after this page is built, so page_ keeps its layout. The Chinese
  // page places controls at the chinese rectangles, and the K42 hides the body's on button while
  // the K46 page shows its off button.
  chineseUi = 1;
  CDlgLEDSet chinese(profiles_, "K42", nullptr);
  chineseUi = 0;
  EXPECT_TRUE(chinese.chineseLayout());
  EXPECT_EQ(chinese.modeButton(kLedOff)->geometry(), ToQRect(ledpage::kModes[4].chinese));
  EXPECT_EQ(chinese.swatch(8)->geometry(), ToQRect(ledpage::SwatchRect(8, true)));
  EXPECT_FALSE(chinese.bodyOn()->isVisibleTo(&chinese));
  EXPECT_TRUE(page_->bodyOff()->isVisibleTo(page_.get()));
}

}  // namespace
}  // namespace orbeko
