// Skinned scroll bars: geometry and hit test, auto-repeat, thumb drag, a wrapped list.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "controls/CSkinScrollBar.h"
#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"

namespace orbeko {
namespace {

using L = ScrollBarLayout;

// One row of the parameterised geometry table. In: bar length, scroll info and drag position (-1
// when not dragging). Out: the expected arrow length, thumb length and thumb offset within the
// track.
struct GeometryCase {
  const char* name;
  int length;
  ScrollInfo info;
  int trackPos;
  int arrow, thumb, offset;
};

class ScrollGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ScrollGeometry, ArrowsThumbAndOffset) {
  const GeometryCase& c = GetParam();
  // Every case uses an 18-pixel thickness. With 171 pixels the track is 171 - 2 * 18 = 135, and
  // nine of 24 lines give a thumb of 135 * 9 / 24 = 50 after truncation. Position 15, the last (23
  // - 9 + 1), puts it at 135 - 50 = 85. With nothing to scroll the offset is the track's middle,
  // 67. A 30-pixel bar cannot fit two 18-pixel arrows and halves them to 15.
  const ScrollBarLayout l = ComputeScrollBarLayout(c.length, 18, c.info, c.trackPos);
  EXPECT_EQ(l.arrow, c.arrow);
  EXPECT_EQ(l.thumb, c.thumb);
  EXPECT_EQ(l.offset, c.offset);
}

// 24 lines, 9 in sight, on a bar of 171 pixels (a 135-pixel track).
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollGeometry,
    ::testing::Values(GeometryCase{"Top", 171, {0, 23, 9, 0}, -1, 18, 50, 0},
                      GeometryCase{"Bottom", 171, {0, 23, 9, 15}, -1, 18, 50, 85},
                      GeometryCase{"DraggedThumbFollowsTrackPos", 171, {0, 23, 9, 0}, 15, 18, 50, 85},
                      GeometryCase{"TinyPageGetsTheSmallestThumb", 171, {0, 999, 5, 0}, -1, 18, 6, 0},
                      GeometryCase{"NothingToScrollHasNoThumb", 171, {0, 5, 9, 0}, -1, 18, 0, 67},
                      GeometryCase{"ShortTrackHasNoThumb", 40, {0, 23, 9, 0}, -1, 18, 0, 0},
                      GeometryCase{"ShortBarHasHalfArrows", 30, {0, 23, 9, 0}, -1, 15, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Position 5 of 15 puts the thumb 5 * 85 / 15 = 28 into the track, so it spans 18 + 28 = 46 up to
// 96, exclusive. The last arrow begins at 171 - 18 = 153, and each part's range is half open.
TEST(ScrollGeometry, HitTestAlongTheBar) {
  const ScrollBarLayout l = ComputeScrollBarLayout(171, 18, {0, 23, 9, 5});  // thumb at 46..96
  EXPECT_EQ(l.PartAt(-1), L::kNone);
  EXPECT_EQ(l.PartAt(0), L::kFirstArrow);
  EXPECT_EQ(l.PartAt(17), L::kFirstArrow);
  EXPECT_EQ(l.PartAt(18), L::kPageBefore);
  EXPECT_EQ(l.PartAt(45), L::kPageBefore);
  EXPECT_EQ(l.PartAt(46), L::kThumb);
  EXPECT_EQ(l.PartAt(95), L::kThumb);
  EXPECT_EQ(l.PartAt(96), L::kPageAfter);
  EXPECT_EQ(l.PartAt(152), L::kPageAfter);
  EXPECT_EQ(l.PartAt(153), L::kLastArrow);

  // On the 30-pixel bar the two 15-pixel arrows meet at 15, with no track between them.
  const ScrollBarLayout shortBar = ComputeScrollBarLayout(30, 18, {0, 23, 9, 5});
  EXPECT_EQ(shortBar.PartAt(14), L::kFirstArrow);
  EXPECT_EQ(shortBar.PartAt(15), L::kLastArrow);
}

// A repeat timer whose clock the test runs.
class FakeRepeatTimer final : public ScrollRepeatTimer {
 public:
  // Intervals passed to Start are appended to a vector the fixture owns, so tests can check both
  // the initial delay and the repeat rate.
  explicit FakeRepeatTimer(std::vector<int>* starts) : starts_(starts) {}
  void Start(int ms) override {
    running = true;
    starts_->push_back(ms);
  }
  void Stop() override { running = false; }
  // Fires only while started, so a Fire after Stop does nothing, as with a real timer.
  void Fire() {
    if (running && onTimeout) onTimeout();
  }
  bool running = false;

 private:
  std::vector<int>* starts_;
};

class SkinnedBar : public ::testing::Test {
 protected:
  // The thickness comes from the skin bitmap, so a missing resource fails here rather than as odd
  // geometry later.
  void SetUp() override {
    bar_.SetSkin(LoadBitmapResource(skin::scrollbar::kResource));
    ASSERT_EQ(bar_.thickness(), 18) << "scroll-bar skin missing";
    // The bar takes ownership of the fake. The raw pointer kept to drive it stays valid while bar_
    // lives.
    auto timer = std::make_unique<FakeRepeatTimer>(&starts_);
    timer_ = timer.get();
    bar_.SetRepeatTimer(std::move(timer));
    bar_.resize(18, 171);
    bar_.setRange(0, 100);
    bar_.setPageStep(10);
    // Records every scrolled emission as its code and position.
    QObject::connect(&bar_, &CSkinScrollBar::scrolled, [this](int code, int pos) { codes_.push_back({code, pos}); });
  }
  CSkinScrollBar bar_{Qt::Vertical};
  FakeRepeatTimer* timer_ = nullptr;
  std::vector<int> starts_;
  std::vector<std::pair<int, int>> codes_;
};

TEST_F(SkinnedBar, HeldArrowScrollsAtOnceThenAfter500EveryHundred) {
  // y 165 lies in the last arrow (153 to 170). The press steps once at once and arms the 500 ms
  // delay.
  QTest::mousePress(&bar_, Qt::LeftButton, {}, QPoint(9, 165));
  EXPECT_EQ(bar_.value(), 1);
  EXPECT_EQ(starts_, std::vector<int>{500});
  // The first timeout only switches to the 100 ms rate without stepping; each later timeout steps
  // by one.
  timer_->Fire();  // 500 ms: from now on every 100 ms
  EXPECT_EQ(bar_.value(), 1);
  EXPECT_EQ(starts_, (std::vector<int>{500, 100}));
  timer_->Fire();
  timer_->Fire();
  EXPECT_EQ(bar_.value(), 3);
  QTest::mouseRelease(&bar_, Qt::LeftButton, {}, QPoint(9, 165));
  EXPECT_FALSE(timer_->running);
  // One emission per step, each with code 1 and position 0.
  EXPECT_EQ(codes_, (std::vector<std::pair<int, int>>{{1, 0}, {1, 0}, {1, 0}}));
}

// At the maximum a step changes nothing and emits nothing, so the only emission is the press's
// step from 99.
TEST_F(SkinnedBar, HeldArrowStopsAtTheEnd) {
  bar_.setValue(99);
  QTest::mousePress(&bar_, Qt::LeftButton, {}, QPoint(9, 165));
  timer_->Fire();
  timer_->Fire();
  timer_->Fire();
  EXPECT_EQ(bar_.value(), 100);
  EXPECT_EQ(codes_.size(), 1u);
}

TEST_F(SkinnedBar, DraggedThumbTracksThenSettles) {
  const ScrollBarLayout l = bar_.Layout();
  // Grabs the middle of the thumb.
  const int grab = l.arrow + l.offset + l.thumb / 2;
  QTest::mousePress(&bar_, Qt::LeftButton, {}, QPoint(9, grab));
  QTest::mouseMove(&bar_, QPoint(9, grab + 40));
  const int tracked = bar_.value();
  EXPECT_GT(tracked, 0);
  QTest::mouseMove(&bar_, QPoint(9, grab + 400));  // far past the end
  EXPECT_EQ(bar_.value(), 100);
  QTest::mouseRelease(&bar_, Qt::LeftButton, {}, QPoint(9, grab + 400));
  // While dragging, each move emits code 5 with the tracked value, clamped to the maximum. The
  // release emits code 4 with the final value and ends tracking.
  EXPECT_EQ(codes_, (std::vector<std::pair<int, int>>{{5, tracked}, {5, 100}, {4, 100}}));
  EXPECT_EQ(bar_.trackPos(), -1);
  EXPECT_FALSE(timer_->running);
}

class WrappedList : public ::testing::Test {
 protected:
  void SetUp() override {
    list_.resize(200, 171);
    for (int i = 0; i < 40; ++i) list_.addItem(QStringLiteral("Line %1").arg(i));
    // Replaces the list's bars with skinned ones and returns the frame that holds them.
    frame_ = AttachSkinScrollBars(&list_, LoadBitmapResource(skin::scrollbar::kResource));
    list_.show();
    // Waits for exposure, so the list has laid out its items and set its scroll ranges.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
  }
  // Null when the vertical bar is not a CSkinScrollBar.
  CSkinScrollBar* Bar() { return qobject_cast<CSkinScrollBar*>(list_.verticalScrollBar()); }
  QListWidget list_;
  CSkinScrollWnd* frame_ = nullptr;
};

TEST_F(WrappedList, UsesTheSkinnedBarsAndTheirThickness) {
  ASSERT_NE(Bar(), nullptr);
  EXPECT_EQ(Bar(), frame_->verticalBar());
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->width(), 18);
  EXPECT_TRUE(Bar()->isEnabled());
}

TEST_F(WrappedList, KeyboardAndWheelMoveTheBar) {
  list_.setFocus();
  QTest::keyClick(&list_, Qt::Key_End);
  EXPECT_EQ(Bar()->value(), Bar()->maximum());
  const int bottom = Bar()->value();
  // A positive vertical angle delta of 120, one notch towards the top, sent to the viewport, where
  // the list handles wheel events.
  QWheelEvent wheel(QPointF(50, 50), list_.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(list_.viewport(), &wheel);
  EXPECT_LT(Bar()->value(), bottom);
}

TEST_F(WrappedList, DraggingTheThumbScrollsTheList) {
  const ScrollBarLayout l = Bar()->Layout();
  // Grabs 3 pixels into the thumb. Dragging it 60 down must leave a later row at the list's top
  // left.
  const int grab = l.arrow + l.offset + 3;
  QTest::mousePress(Bar(), Qt::LeftButton, {}, QPoint(9, grab));
  QTest::mouseMove(Bar(), QPoint(9, grab + 60));
  QTest::mouseRelease(Bar(), Qt::LeftButton, {}, QPoint(9, grab + 60));
  EXPECT_GT(list_.indexAt(QPoint(5, 5)).row(), 0);
}

TEST_F(WrappedList, HiddenWhenNothingScrollsAndGreyedWhenShownAnyway) {
  while (list_.count() > 3) delete list_.takeItem(0);
  // Three lines fit in sight, so nothing scrolls. Processing events lets the list update its bar.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Bar()->isVisible());
  list_.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Bar()->isVisible());
  // Shown by policy, the bar is disabled and has no thumb, matching the zero thumb of the
  // nothing-to-scroll layout.
  EXPECT_FALSE(Bar()->isEnabled());
  EXPECT_EQ(Bar()->Layout().thumb, 0);
}

}  // namespace
}  // namespace orbeko
