// PNG sliders and the progress bar: values from clicks and drags, positions.
#include <gtest/gtest.h>

#include <QTest>

#include "MessageRecorder.h"
#include "controls/CPngHProgressBar.h"
#include "controls/CPngHSliderBar.h"
#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"

namespace orbeko {
namespace {

using Message = test::MessageRecorder::Message;
// The message code every slider value change reports, whether from a click or a drag; the progress
// bar posts its own kReleasedMessage instead.
constexpr std::uint32_t kChanged = CPngHSliderBar::kChangedMessage;

// One click on the 169-pixel track: where it lands, the slider's range lo..hi, and the value
// ValueFromClick must give.
struct ClickCase {
  const char* name;
  int offset;  // from the track's left edge
  int lo, hi;
  int expected;
};

class SliderClick : public ::testing::TestWithParam<ClickCase> {};

// A 169-pixel track from 104 to 273, as on the button settings page.
TEST_P(SliderClick, GivesTheValueUnderTheClick) {
  const ClickCase& c = GetParam();
  // ValueFromClick takes the absolute x, the track's two ends and the range. The cases show clicks
  // off the track clamp to lo or hi (offset -14 gives 1, offset 190 gives 20). With three points,
  // offset 159 already gives 3 while 150 gives 2.
  EXPECT_EQ(CPngHSliderBar::ValueFromClick(104 + c.offset, 104, 273, c.lo, c.hi), c.expected);
}

// The last argument turns each case's name field into the test's name.
INSTANTIATE_TEST_SUITE_P(Track169, SliderClick,
                         ::testing::Values(ClickCase{"LeftEdge", 0, 1, 20, 1}, ClickCase{"RightEdge", 169, 1, 20, 20},
                                           ClickCase{"LeftOfTheTrack", -14, 1, 20, 1},
                                           ClickCase{"RightOfTheTrack", 190, 1, 20, 20},
                                           ClickCase{"FivePointsAt80Percent", 135, 1, 5, 4},
                                           ClickCase{"FivePointsAt95Percent", 160, 1, 5, 5},
                                           ClickCase{"TenPointsNearTheEnd", 165, 1, 10, 10},
                                           ClickCase{"ThreePointsNearTheEnd", 159, 1, 3, 3},
                                           ClickCase{"ThreePointsBeforeTheCorrection", 150, 1, 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

class Slider : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.resize(700, 300);
    // The bar spans x 104..293 and y 167..179 in the owner, so it is 189 by 12 pixels. 2560 is the
    // id that comes back as the third field of every posted message.
    bar_.Create(SkinPath(skin::slider::kThumb), 104, 167, 293, 179, &owner_, 2560);
    // The track stops 20 pixels short of the bar's right edge, the thumb's width, giving the same
    // 104..273 track as SliderClick.
    bar_.SetTrack(104, 167, 293 - 20, 179);
    bar_.SetRange(1, 20);
    // The later thumb positions are worked out from this 20 by 10 size, so a missing picture would
    // break them all.
    ASSERT_EQ(bar_.thumb()->size(), QSize(20, 10)) << "the thumb picture did not load";
  }
  // x is relative to the bar; y 6 is half its 12-pixel height.
  void Click(int barX) { QTest::mouseClick(&bar_, Qt::LeftButton, {}, QPoint(barX, 6)); }

  test::MessageRecorder owner_;
  CPngHSliderBar bar_;
};

TEST_F(Slider, ClicksPostTheValueWithTheBarsId) {
  // Clicks at bar x 0, 169 and 60 give 1, 20 and 7. Each click posts one message carrying the
  // value and the bar's id.
  Click(0);
  Click(169);
  Click(60);
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{kChanged, 1, 2560}, {kChanged, 20, 2560}, {kChanged, 7, 2560}}));
  EXPECT_EQ(bar_.GetPos(), 7);
  // A disabled bar posts nothing and keeps its position.
  bar_.Enable(false);
  Click(169);
  EXPECT_TRUE(owner_.Take().empty());
  EXPECT_EQ(bar_.GetPos(), 7);
}

TEST_F(Slider, ThumbCornersAreSeeThrough) {
  const QRegion shape = bar_.thumb()->mask();
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));
  EXPECT_TRUE(shape.contains(QPoint(10, 5)));
  // The mask alone is not enough: the grabbed centre pixel must also be drawn with some opacity.
  EXPECT_FALSE(bar_.thumb()->grab().toImage().pixelColor(10, 5).alpha() == 0);
}

TEST_F(Slider, ThumbSitsAtTheValueAndAValueAboveTheRangeCountsAsTheMinimum) {
  // Value 20 puts the thumb at x 169, the bar width 189 less the thumb width 20. y 2 is the bar
  // height 12 less the thumb height 10.
  bar_.SetPos(20);
  EXPECT_EQ(bar_.thumb()->pos(), QPoint(189 - 20, 12 - 10));
  bar_.SetPos(21);
  EXPECT_EQ(bar_.GetPos(), 1);
  EXPECT_EQ(bar_.thumb()->pos(), QPoint(0, 2));
  EXPECT_TRUE(owner_.Take().empty());  // only the mouse reports changes
}

TEST_F(Slider, DraggingPastEitherEndStopsAtTheEnd) {
  bar_.SetPos(10);
  CPngHSlider* thumb = bar_.thumb();
  // Press at the thumb's centre, then drag far past each end.
  QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(10, 5));
  QTest::mouseMove(thumb, QPoint(10 + 400, 5));
  EXPECT_EQ(bar_.GetPos(), 20);
  EXPECT_EQ(thumb->x(), bar_.width() - thumb->width());
  QTest::mouseMove(thumb, QPoint(10 - 600, 5));
  EXPECT_EQ(bar_.GetPos(), 1);
  EXPECT_EQ(thumb->x(), 0);
  QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(10 - 600, 5));
  // One message per value reached while dragging; the release adds none.
  EXPECT_EQ(owner_.Take(), (std::vector<Message>{{kChanged, 20, 2560}, {kChanged, 1, 2560}}));
}

TEST(ProgressBar, PositionsAndTheReleaseMessage) {
  test::MessageRecorder owner;
  owner.resize(300, 100);
  CPngHProgressBar bar;
  // A 260 by 9 bar at 35,47 with id 777.
  bar.Create(35, 47, 295, 56, &owner, 777);
  bar.SetRange(0, 100);
  bar.SetPos(60);
  EXPECT_EQ(bar.GetPos(), 60);
  // A value above the range reads back as the minimum, 0 here.
  bar.SetPos(101);
  EXPECT_EQ(bar.GetPos(), 0);

  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(10, 4));
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(130, 4));
  // Only the release point counts: x 130 is half of the 260-pixel bar, so 50 on 0..100.
  EXPECT_EQ(bar.GetPos(), 50);
  EXPECT_EQ(owner.Take(), (std::vector<Message>{{CPngHProgressBar::kReleasedMessage, 50, 777}}));

  // Read-only ignores the press and the release: no message, no change.
  bar.SetReadOnly(true);
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(10, 4));
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(200, 4));
  EXPECT_EQ(bar.GetPos(), 50);
  EXPECT_TRUE(owner.Take().empty());
}

TEST(ProgressBar, FillsTheLeftPartUpToThePosition) {
  QImage background(300, 100, QImage::Format_RGB32), fill(300, 100, QImage::Format_RGB32);
  background.fill(Qt::black);
  fill.fill(Qt::cyan);
  QWidget owner;
  CPngHProgressBar bar;
  bar.Create(35, 47, 295, 56, &owner, 777);
  bar.SetImages(35, 47, 260, 9, background, fill);
  bar.SetRange(0, 100);
  bar.SetPos(50);
  const QImage shown = bar.grab().toImage();
  // Position 50 of 0..100 over 260 pixels fills x 0..129, so x 130 is the first background pixel.
  EXPECT_EQ(shown.pixelColor(129, 4), QColor(Qt::cyan));
  EXPECT_EQ(shown.pixelColor(130, 4), QColor(Qt::black));
}

}  // namespace
}  // namespace orbeko
