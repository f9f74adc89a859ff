/*
 * Draws and drives a scroll bar from a skin picture of square cells, nine across.
 * ComputeScrollBarLayout splits the bar's length into first arrow, page-before area, thumb,
 * page-after area and last arrow, working from a Windows-style ScrollInfo. Painting, hit testing
 * and dragging all go through that layout. Arrow and page presses act at once and then repeat
 * through a ScrollRepeatTimer, while a thumb drag keeps its position in trackPos_ until release.
 * CSkinScrollWnd installs a vertical bar, a horizontal bar and a skinned corner in a
 * QAbstractScrollArea.
 */
#include "controls/CSkinScrollBar.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "controls/SkinLayout.h"

namespace orbeko {

namespace grid = skin::scrollbar;

int ScrollBarLayout::PartAt(int along) const {
  if (along < 0) return kNone;
  if (along < arrow) return kFirstArrow;
  if (along < arrow + offset) return kPageBefore;
  if (along < arrow + offset + thumb) return kThumb;
  if (along < length - arrow) return kPageAfter;
  // Anything at or past the page-after area's end counts as the last arrow, including points
  // beyond the length.
  return kLastArrow;
}

std::pair<int, int> ScrollBarLayout::Span(int part) const {
  switch (part) {
    case kFirstArrow:
      return {0, arrow};
    case kPageBefore:
      return {arrow, arrow + offset};
    case kThumb:
      return {arrow + offset, arrow + offset + thumb};
    case kPageAfter:
      return {arrow + offset + thumb, length - arrow};
    case kLastArrow:
      return {length - arrow, length};
    default:
      return {0, 0};
  }
}

ScrollBarLayout ComputeScrollBarLayout(int length, int thickness, const ScrollInfo& info, int trackPos) {
  ScrollBarLayout l;
  l.length = length;
  // A bar no longer than two cells gives each arrow half its length and leaves a zero track.
  l.arrow = length - 2 * thickness > 0 ? thickness : length / 2;
  l.track = std::max(0, length - 2 * thickness);
  // A range smaller than the page leaves nothing to scroll.
  const int spare = std::max(0, (info.nMax - info.nMin) - info.nPage + 1);
  const int range = info.nMax - info.nMin + 1;
  if (spare == 0 || l.track <= 5 || range <= 0) {
    l.thumb = 0;
  } else {
    // Example: length 200, thickness 16, nMin 0, nMax 99, nPage 20. That gives an arrow of 16, a
    // track of 168, spare 80, and a thumb of max(6, 20 * 168 / 100) = 33.
    l.thumb = std::max(6, info.nPage * l.track / range);
  }
  const int p = (trackPos >= 0 ? trackPos : info.nPos) - info.nMin;
  // Continuing, position 40 gives an offset of 40 * 135 / 80 = 67. With nothing to scroll, the
  // thumb is centred in the track.
  l.offset = spare != 0 ? p * (l.track - l.thumb) / spare : (l.track - l.thumb) / 2;
  return l;
}

namespace {

class QtRepeatTimer final : public ScrollRepeatTimer {
 public:
  // Adapts QTimer to ScrollRepeatTimer; a timeout runs onTimeout only when it has been set.
  QtRepeatTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (onTimeout) onTimeout();
    });
  }
  void Start(int intervalMs) override { timer_.start(intervalMs); }
  void Stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

}  // namespace

CSkinScrollBar::CSkinScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetRepeatTimer(std::make_unique<QtRepeatTimer>());
}

CSkinScrollBar::~CSkinScrollBar() = default;

void CSkinScrollBar::SetSkin(const QPixmap& skin) {
  skin_ = skin;
  // The picture is nine cells wide, so its width divided by 9 is the cell size. A null skin falls
  // back to grid::kCell and DrawPart draws nothing.
  thickness_ = skin.isNull() ? grid::kCell : skin.width() / 9;
  updateGeometry();
  update();
}

void CSkinScrollBar::SetRepeatTimer(std::unique_ptr<ScrollRepeatTimer> timer) {
  timer_ = std::move(timer);
  // Any replacement timer is wired to OnRepeat, so presses repeat through whichever timer is
  // installed.
  timer_->onTimeout = [this] { OnRepeat(); };
}

ScrollInfo CSkinScrollBar::Info() const {
  // Qt's range is that of the position; the Windows range ends a page later.
  return ScrollInfo{minimum(), maximum() + pageStep() - 1, pageStep(), value()};
}

ScrollBarLayout CSkinScrollBar::Layout() const {
  const int length = orientation() == Qt::Vertical ? height() : width();
  // While dragging, the thumb is placed from trackPos_ instead of value().
  return ComputeScrollBarLayout(length, thickness_, Info(), dragging_ ? trackPos_ : -1);
}

QSize CSkinScrollBar::sizeHint() const {
  return orientation() == Qt::Vertical ? QSize(thickness_, 2 * thickness_) : QSize(2 * thickness_, thickness_);
}

QSize CSkinScrollBar::minimumSizeHint() const {
  return {thickness_, thickness_};  // square either way
}

int CSkinScrollBar::Along(const QPoint& p) const {
  return orientation() == Qt::Vertical ? p.y() : p.x();
}

int CSkinScrollBar::Across() const {
  return orientation() == Qt::Vertical ? width() : height();
}

QRect CSkinScrollBar::PartRect(int part, const ScrollBarLayout& layout) const {
  const auto [from, to] = layout.Span(part);
  return orientation() == Qt::Vertical ? QRect(0, from, Across(), to - from) : QRect(from, 0, to - from, Across());
}

QRect CSkinScrollBar::Cell(int column, int row) const {
  return QRect(column * thickness_, row * thickness_, thickness_, thickness_);
}

void CSkinScrollBar::DrawPart(QPainter& painter, int part, int row, const ScrollBarLayout& layout) const {
  const QRect r = PartRect(part, layout);
  if (r.isEmpty() || skin_.isNull()) return;
  const bool vertical = orientation() == Qt::Vertical;
  switch (part) {
    case ScrollBarLayout::kFirstArrow:
    case ScrollBarLayout::kLastArrow: {
      // The arrow column depends on orientation and on which end; the row carries the state.
      const int column = vertical ? (part == ScrollBarLayout::kFirstArrow ? grid::kUpArrow : grid::kDownArrow)
                                  : (part == ScrollBarLayout::kFirstArrow ? grid::kLeftArrow : grid::kRightArrow);
      painter.drawPixmap(r, skin_, Cell(column, row));  // stretched when the arrow is not a full cell
      break;
    }
    case ScrollBarLayout::kPageBefore:
    case ScrollBarLayout::kPageAfter: {
      // Page areas always tile the normal row, whatever row was passed.
      const QPixmap cell = skin_.copy(Cell(vertical ? grid::kVTrack : grid::kHTrack, grid::kNormalRow));
      painter.drawTiledPixmap(r, cell);
      break;
    }
    case ScrollBarLayout::kThumb: {
      // The thumb keeps its cell's first and last pixels and repeats the middle between them.
      const QRect cell = Cell(vertical ? grid::kVThumb : grid::kHThumb, row);
      // Each end is at most kThumbEnd long, and at most half the thumb. A thumb shorter than 2 *
      // kThumbEnd is drawn as two halves with no middle.
      const int end = std::min(grid::kThumbEnd, layout.thumb / 2);
      const int middle = layout.thumb - 2 * end;
      if (vertical) {
        painter.drawPixmap(QRect(r.left(), r.top(), r.width(), end), skin_,
                           QRect(cell.left(), cell.top(), cell.width(), end));
        painter.drawPixmap(QRect(r.left(), r.bottom() + 1 - end, r.width(), end), skin_,
                           QRect(cell.left(), cell.bottom() + 1 - end, cell.width(), end));
        if (middle > 0) {
          const QPixmap mid = skin_.copy(cell.adjusted(0, grid::kThumbEnd, 0, -grid::kThumbEnd));
          painter.drawTiledPixmap(QRect(r.left(), r.top() + end, r.width(), middle), mid);
        }
      } else {
        painter.drawPixmap(QRect(r.left(), r.top(), end, r.height()), skin_,
                           QRect(cell.left(), cell.top(), end, cell.height()));
        painter.drawPixmap(QRect(r.right() + 1 - end, r.top(), end, r.height()), skin_,
                           QRect(cell.right() + 1 - end, cell.top(), end, cell.height()));
        if (middle > 0) {
          const QPixmap mid = skin_.copy(cell.adjusted(grid::kThumbEnd, 0, -grid::kThumbEnd, 0));
          painter.drawTiledPixmap(QRect(r.left() + end, r.top(), middle, r.height()), mid);
        }
      }
      break;
    }
    default:
      break;
  }
}

void CSkinScrollBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const ScrollBarLayout layout = Layout();
  auto rowOf = [this](int part) {
    // The thumb looks pressed for the whole drag. An arrow looks pressed only while the pointer is
    // still over it.
    if (part == ScrollBarLayout::kThumb && dragging_) return grid::kPressedRow;
    if (part == pressedPart_ && !leftPressedPart_ &&
        (part == ScrollBarLayout::kFirstArrow || part == ScrollBarLayout::kLastArrow))
      return grid::kPressedRow;
    // Hover shows on arrows and the thumb only when nothing is pressed or dragged.
    if (part == hoverPart_ && pressedPart_ < 0 && !dragging_ &&
        (part == ScrollBarLayout::kFirstArrow || part == ScrollBarLayout::kLastArrow ||
         part == ScrollBarLayout::kThumb))
      return grid::kHoverRow;
    return grid::kNormalRow;
  };
  for (int part : {ScrollBarLayout::kFirstArrow, ScrollBarLayout::kPageBefore, ScrollBarLayout::kThumb,
                   ScrollBarLayout::kPageAfter, ScrollBarLayout::kLastArrow}) {
    DrawPart(painter, part, rowOf(part), layout);
  }
}

void CSkinScrollBar::Send(int code, int position) {
  switch (code) {
    case ScrollBarLayout::kFirstArrow:
      triggerAction(SliderSingleStepSub);
      break;
    case ScrollBarLayout::kLastArrow:
      triggerAction(SliderSingleStepAdd);
      break;
    case ScrollBarLayout::kPageBefore:
      triggerAction(SliderPageStepSub);
      break;
    case ScrollBarLayout::kPageAfter:
      triggerAction(SliderPageStepAdd);
      break;
    case ScrollBarLayout::kThumb:
      // Moves the slider live during a drag; the committed value follows with kFinalPosition.
      setSliderPosition(position);
      break;
    case ScrollBarLayout::kFinalPosition:
      setSliderDown(false);
      setValue(position);
      break;
    default:
      // Unknown codes return here, so scrolled is emitted only for the codes handled above.
      return;
  }
  Q_EMIT scrolled(code, position);
}

void CSkinScrollBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  const ScrollBarLayout layout = Layout();
  const int along = Along(event->position().toPoint());
  const int part = layout.PartAt(along);
  if (part == ScrollBarLayout::kNone) return;
  // A thumb press records where the drag started and moves nothing until the pointer moves.
  if (part == ScrollBarLayout::kThumb) {
    dragging_ = true;
    dragStartAlong_ = along;
    dragStartPos_ = value();
    trackPos_ = value();
    setSliderDown(true);
    update();
    return;
  }
  pressedPart_ = part;
  leftPressedPart_ = false;
  Send(part);
  repeating_ = false;
  // The first timeout only switches to kRepeatMs, so the second step comes kFirstDelayMs +
  // kRepeatMs after the press.
  timer_->Start(kFirstDelayMs);
  update();
}

void CSkinScrollBar::OnRepeat() {
  if (!repeating_) {
    repeating_ = true;
    timer_->Start(kRepeatMs);
    return;
  }
  // The timer keeps running, but steps are skipped while the pointer is off the pressed part or an
  // arrow is at its end.
  if (pressedPart_ < 0 || leftPressedPart_) return;
  if (pressedPart_ == ScrollBarLayout::kFirstArrow && value() == minimum()) return;
  if (pressedPart_ == ScrollBarLayout::kLastArrow && value() == maximum()) return;
  if (pressedPart_ == ScrollBarLayout::kPageBefore || pressedPart_ == ScrollBarLayout::kPageAfter) {
    // Page repeats stop once the thumb has reached the pointer, so the thumb does not pass the
    // point being held.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    if (rect().contains(cursor) && Layout().PartAt(Along(cursor)) == ScrollBarLayout::kThumb) return;
  }
  Send(pressedPart_);
}

void CSkinScrollBar::mouseMoveEvent(QMouseEvent* event) {
  const int along = Along(event->position().toPoint());
  if (dragging_) {
    const ScrollBarLayout layout = Layout();
    const ScrollInfo info = Info();
    const int spare = std::max(0, info.nMax - info.nMin - info.nPage + 1);
    const int travel = layout.length - 2 * thickness_ - layout.thumb;
    // With the example layout, travel is 200 - 32 - 33 = 135, so moving the pointer 27 pixels
    // changes the position by 27 * 80 / 135 = 16.
    int pos = dragStartPos_ + (travel == 0 ? 0 : (along - dragStartAlong_) * spare / travel);
    // nMin + spare equals Qt's maximum(), so a drag stays within the QScrollBar range.
    pos = std::clamp(pos, info.nMin, info.nMin + spare);
    if (pos != trackPos_) {
      trackPos_ = pos;
      Send(ScrollBarLayout::kThumb, pos);
      update();
    }
    return;
  }
  // Outside the widget the part is -1, which counts as leaving a pressed part and clears hover.
  const int part = rect().contains(event->position().toPoint()) ? Layout().PartAt(along) : -1;
  if (pressedPart_ >= 0) {
    const bool away = part != pressedPart_;
    // While a part is pressed, hover is frozen and only leaving or re-entering the pressed part is
    // tracked.
    if (away != leftPressedPart_) {
      leftPressedPart_ = away;
      update();
    }
    return;
  }
  if (part != hoverPart_) {
    hoverPart_ = part;
    update();
  }
}

void CSkinScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (dragging_) {
    dragging_ = false;
    const int final = trackPos_;
    // Cleared before Send so that layouts computed from here on follow value() again.
    trackPos_ = -1;
    Send(ScrollBarLayout::kFinalPosition, final);
    hoverPart_ = Layout().PartAt(Along(event->position().toPoint()));
    update();
    return;
  }
  if (pressedPart_ >= 0) {
    timer_->Stop();
    repeating_ = false;
    pressedPart_ = -1;
    update();
  }
}

// Ignored, so the second press of a double-click does not step or start a drag.
void CSkinScrollBar::mouseDoubleClickEvent(QMouseEvent*) {}

// Empty, so the bar shows no context menu of its own.
void CSkinScrollBar::contextMenuEvent(QContextMenuEvent*) {}

void CSkinScrollBar::leaveEvent(QEvent*) {
  if (hoverPart_ != -1) {
    hoverPart_ = -1;
    update();
  }
}

void CSkinScrollBar::sliderChange(SliderChange change) {
  QScrollBar::sliderChange(change);
  // Nothing to scroll: the bar stays in sight but greyed out (no thumb).
  if (change == SliderRangeChange) setEnabled(maximum() > minimum());
  // Repaints on every change, so values set from code move the thumb as well.
  update();
}

namespace {

// The square where a vertical and a horizontal bar meet.
class ScrollCorner : public QWidget {
 public:
  ScrollCorner(const QPixmap& skin, int thickness, QWidget* parent)
      : QWidget(parent), skin_(skin), thickness_(thickness) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Right-to-left layouts use the corner cell in the second row.
    const int row = layoutDirection() == Qt::RightToLeft ? 1 : 0;
    painter.drawPixmap(rect(), skin_, QRect(grid::kCorner * thickness_, row * thickness_, thickness_, thickness_));
  }

 private:
  QPixmap skin_;
  int thickness_;
};

}  // namespace

// A child of the area, so it goes when the area is destroyed.
CSkinScrollWnd::CSkinScrollWnd(QAbstractScrollArea* area, const QPixmap& skin) : QObject(area) {
  setObjectName(QStringLiteral("SkinScrollBarFrame"));
  thickness_ = skin.isNull() ? grid::kCell : skin.width() / 9;
  vertical_ = new CSkinScrollBar(Qt::Vertical);
  vertical_->SetSkin(skin);
  horizontal_ = new CSkinScrollBar(Qt::Horizontal);
  horizontal_->SetSkin(skin);
  // The area takes the bars over; its own bars go with them.
  area->setVerticalScrollBar(vertical_);
  area->setHorizontalScrollBar(horizontal_);
  area->setCornerWidget(new ScrollCorner(skin, thickness_, area));
}

CSkinScrollWnd* AttachSkinScrollBars(QAbstractScrollArea* area, const QPixmap& skin) {
  // A null area gets no bars and a null result.
  return area ? new CSkinScrollWnd(area, skin) : nullptr;
}

}  // namespace orbeko
