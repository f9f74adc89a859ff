#pragma once

#include <QPixmap>
#include <QScrollBar>
#include <functional>
#include <memory>

class QAbstractScrollArea;

namespace orbeko {

// Scroll information in the Windows form the skinned bar computes with: the range nMin..nMax, the page
// and the position (which runs from nMin to nMax - nPage + 1).
struct ScrollInfo {
  int nMin = 0;
  int nMax = 0;
  int nPage = 0;
  int nPos = 0;
};

// The parts of a bar along its axis. Part numbers are also the scroll codes: 0 first arrow (line
// up/left), 1 last arrow (line down/right), 2 track before the thumb (page up/left), 3 track after the
// thumb (page down/right), 5 thumb (thumb tracking); 4 is the final thumb position.
struct ScrollBarLayout {
  static constexpr int kNone = -1, kFirstArrow = 0, kLastArrow = 1, kPageBefore = 2, kPageAfter = 3, kFinalPosition = 4,
                       kThumb = 5;

  int length = 0;  // along the axis
  int arrow = 0;   // length of each arrow
  int track = 0;   // length between the arrows
  int thumb = 0;   // 0: no thumb
  int offset = 0;  // of the thumb from the end of the first arrow

  // The part at `along` pixels from the start, kNone for a negative coordinate.
  int PartAt(int along) const;
  // Start and end (exclusive) of a part along the axis.
  std::pair<int, int> Span(int part) const;
};

// `trackPos` is the position while the thumb is dragged, or -1.
ScrollBarLayout ComputeScrollBarLayout(int length, int thickness, const ScrollInfo& info, int trackPos = -1);

// Drives the auto-repeat of a held arrow or track part: started with 500 ms, then 100 ms. A fake one
// lets tests run the clock.
class ScrollRepeatTimer {
 public:
  virtual ~ScrollRepeatTimer() = default;
  virtual void Start(int intervalMs) = 0;
  virtual void Stop() = 0;
  std::function<void()> onTimeout;
};

// A scroll bar drawn from the skin grid (bitmap 166: 9 columns of cells by 3 rows normal / hover /
// pressed), with hover and pressed looks, auto-repeat (once at once, then after 500 ms every 100 ms)
// and a thumb that tracks while dragged and settles on release. It is a QScrollBar, so a list that
// scrolls by keyboard or wheel moves it at once. Every scroll it makes is also reported as scrolled().
class CSkinScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  static constexpr int kFirstDelayMs = 500;
  static constexpr int kRepeatMs = 100;

  explicit CSkinScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~CSkinScrollBar() override;

  // The skin grid; the bar is as thick as one cell (width / 9).
  void SetSkin(const QPixmap& skin);
  int thickness() const { return thickness_; }
  void SetRepeatTimer(std::unique_ptr<ScrollRepeatTimer> timer);

  ScrollInfo Info() const;
  ScrollBarLayout Layout() const;
  int hoverPart() const { return hoverPart_; }
  int pressedPart() const { return pressedPart_; }
  int trackPos() const { return trackPos_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  // A scroll code sent to the scrolled window, with the thumb position for codes 4 and 5.
  void scrolled(int code, int position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void sliderChange(SliderChange change) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  int Along(const QPoint& p) const;
  int Across() const;
  void Send(int code, int position = 0);
  void OnRepeat();
  QRect PartRect(int part, const ScrollBarLayout& layout) const;
  QRect Cell(int column, int row) const;
  void DrawPart(QPainter& painter, int part, int row, const ScrollBarLayout& layout) const;

  QPixmap skin_;
  int thickness_ = 18;
  std::unique_ptr<ScrollRepeatTimer> timer_;
  bool repeating_ = false;
  int trackPos_ = -1;
  bool dragging_ = false;
  int dragStartAlong_ = 0;
  int dragStartPos_ = 0;
  int pressedPart_ = -1;
  int hoverPart_ = -1;
  bool leftPressedPart_ = false;
};

// The skinned bars of one wrapped list: made by AttachSkinScrollBars, gone with the list.
class CSkinScrollWnd : public QObject {
  Q_OBJECT

 public:
  CSkinScrollWnd(QAbstractScrollArea* area, const QPixmap& skin);

  CSkinScrollBar* verticalBar() const { return vertical_; }
  CSkinScrollBar* horizontalBar() const { return horizontal_; }
  int thickness() const { return thickness_; }

 private:
  CSkinScrollBar* vertical_ = nullptr;
  CSkinScrollBar* horizontal_ = nullptr;
  int thickness_ = 18;
};

// Gives a list (any scroll area) skinned scroll bars: they replace its own bars, keep their behaviour
// (hidden when nothing scrolls, disabled when the range is smaller than the page) and follow every
// scroll of the list. `skin` is the scroll-bar grid (bitmap 166).
CSkinScrollWnd* AttachSkinScrollBars(QAbstractScrollArea* area, const QPixmap& skin);

}  // namespace orbeko
