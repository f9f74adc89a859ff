/*
 * Implements a level bar that paints a stretched background and then the fill picture's left part,
 * in proportion to pos_ within min_..max_. A left-button press starts a drag. Each move sets the
 * position from the pointer through PositionAt, and the release posts the final position to the
 * owner.
 */
#include "controls/CPngHProgressBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/PostMessage.h"

namespace orbeko {

CPngHProgressBar::CPngHProgressBar() = default;

void CPngHProgressBar::Create(int left, int top, int right, int bottom, QWidget* owner, int id) {
  owner_ = owner;
  id_ = id;
  setParent(owner);
  setGeometry(left, top, right - left, bottom - top);
  min_ = 0;
  max_ = 10;
  pos_ = 0;
  show();
}

void CPngHProgressBar::SetImages(int x, int y, int width, int height, const QImage& background, const QImage& fill) {
  // Both pictures are cut at the same rectangle; a null picture stays null and is simply not
  // drawn.
  background_ = background.isNull() ? QImage() : background.copy(x, y, width, height);
  fill_ = fill.isNull() ? QImage() : fill.copy(x, y, width, height);
  update();
}

void CPngHProgressBar::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  update();
}

void CPngHProgressBar::SetPos(int value) {
  // Only a visible bar repaints synchronously; a hidden one just keeps the new value.
  pos_ = value < min_ || value > max_ ? min_ : value;
  if (isVisible()) repaint();
}

void CPngHProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!background_.isNull()) painter.drawImage(rect(), background_);
  const int span = max_ - min_;
  // An empty range would divide by zero, so nothing is filled.
  if (fill_.isNull() || span == 0) return;
  // With a width of 200, range 0..10 and position 3, the fill's first 60 pixels are drawn.
  const int filled = width() * (pos_ - min_) / span;
  if (filled > 0) painter.drawImage(QPoint(0, 0), fill_, QRect(0, 0, filled, fill_.height()));
}

int CPngHProgressBar::PositionAt(const QMouseEvent* event) const {
  // Measured in the owner's coordinates, like the bar's own rectangle.
  const int x = std::max(mapToParent(event->position().toPoint()).x(), geometry().left());
  const int span = width();
  const int v = min_ + (span == 0 ? 0 : (max_ - min_) * (x - geometry().left()) / span);
  return std::clamp(v, min_, max_);
}

void CPngHProgressBar::mousePressEvent(QMouseEvent* event) {
  if (readOnly_ || !mouseEnabled_ || event->button() != Qt::LeftButton) return;
  dragging_ = true;
}

void CPngHProgressBar::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  SetPos(PositionAt(event));
}

void CPngHProgressBar::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) return;
  dragging_ = false;
  SetPos(PositionAt(event));
  // The position is sent as wParam and the control id as lParam, after the final SetPos.
  PostMessage(owner_, kReleasedMessage, static_cast<quintptr>(pos_), id_);
}

void CPngHProgressBar::focusOutEvent(QFocusEvent* event) {
  // Losing focus ends a drag without posting, so a later release sends nothing.
  dragging_ = false;
  QWidget::focusOutEvent(event);
}

}  // namespace orbeko
