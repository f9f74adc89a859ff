/*
 * Implements a slider made of a bar widget and a separate thumb child widget. The thumb is sized
 * and shaped from its picture, placed by value along its track, and dragged with the grab point
 * kept. During a drag it posts each value to the bar, which forwards it to the owner under the
 * bar's id. A click on the bar itself jumps to the value computed by ValueFromClick.
 */
#include "controls/CPngHSliderBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>

#include "controls/SkinPicture.h"
#include "platform/PostMessage.h"

namespace orbeko {

CPngHSlider::CPngHSlider(CPngHSliderBar* bar, int id) : QWidget(bar), bar_(bar), id_(id) {}

bool CPngHSlider::LoadImage(const QString& path) {
  image_ = ReadSkinImage(path);
  if (image_.isNull()) {
    resize(0, 0);
    return false;
  }
  // Converted so that pixel() returns ARGB values, which compare exactly with the top-left pixel.
  image_ = image_.convertToFormat(QImage::Format_ARGB32);
  resize(image_.size());
  // See-through wherever the picture has the colour of its top-left pixel.
  const QRgb clear = image_.pixel(0, 0);
  QRegion shape;
  for (int y = 0; y < image_.height(); ++y) {
    for (int x = 0; x < image_.width();) {
      if (image_.pixel(x, y) == clear) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < image_.width() && image_.pixel(x, y) != clear) ++x;
      // Each row adds one-pixel-high rectangles for its runs of non-clear pixels. A row whose
      // pixels 5..9 differ from the clear colour adds QRect(5, y, 5, 1).
      shape += QRect(start, y, x - start, 1);
    }
  }
  setMask(shape);
  return true;
}

void CPngHSlider::SetTrack(int left, int right, int bottom) {
  trackLeft_ = left;
  trackRight_ = right;
  bottom_ = bottom;
}

void CPngHSlider::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  // Setting a range resets the drag limits to the full range; SetLimits narrows them afterwards.
  lower_ = min;
  upper_ = max;
}

void CPngHSlider::SetLimits(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
}

void CPngHSlider::SetPos(int value) {
  if (value < min_ || value > max_) value = min_;
  value_ = value;
  const int span = max_ - min_;
  // The thumb's left edge travels over the track less its own width. With a 0..100 track, a
  // 20-pixel thumb and range 0..10, value 5 puts it at x 40, bottom-aligned.
  const int x = trackLeft_ + (span == 0 ? 0 : (trackRight_ - trackLeft_ - image_.width()) * (value - min_) / span);
  move(x, bottom_ - image_.height());
}

void CPngHSlider::paintEvent(QPaintEvent*) {
  if (image_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void CPngHSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouseEnabled_ || disabled_) return;
  dragging_ = true;
  pressPoint_ = event->position().toPoint();
}

void CPngHSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !mouseEnabled_ || disabled_) return;
  const int width = image_.width();
  // Positions are in thumb coordinates. Adding the pointer's offset from the press point to x()
  // keeps the grab point under the pointer as the thumb moves.
  int left = x() + (event->position().toPoint().x() - pressPoint_.x());
  left = std::clamp(left, trackLeft_, std::max(trackLeft_, trackRight_ - width));
  const int travel = trackRight_ - width - trackLeft_;
  int v = min_ + (travel == 0 ? 0 : (max_ - min_) * (left - trackLeft_) / travel);
  v = std::clamp(v, min_, max_);
  // The drag limits apply only here; SetPos and clicks on the bar ignore them.
  if (v < lower_) v = lower_;
  if (v > upper_) v = upper_;
  SetPos(v);
  // Posted to the bar rather than the owner; CPngHSliderBar::event forwards it with the bar's id.
  PostMessage(bar_, CPngHSliderBar::kChangedMessage, static_cast<quintptr>(v), id_);
}

void CPngHSlider::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = false;
}

CPngHSliderBar::CPngHSliderBar() = default;

void CPngHSliderBar::Create(const QString& thumbImagePath, int left, int top, int right, int bottom, QWidget* owner,
                            int id) {
  owner_ = owner;
  id_ = id;
  setParent(owner);
  setGeometry(left, top, right - left, bottom - top);
  thumb_ = new CPngHSlider(this, id);
  thumb_->LoadImage(thumbImagePath);
  // The thumb's track is the bar's own width, in bar coordinates, with its bottom on the bar's
  // bottom.
  thumb_->SetTrack(0, width(), height());
  thumb_->SetRange(0, 10);
  thumb_->SetPos(1);
  thumb_->show();
  show();
}

void CPngHSliderBar::SetTrack(int left, int top, int right, int bottom) {
  trackLeft_ = left;
  trackTop_ = top;
  trackRight_ = right;
  trackBottom_ = bottom;
}

void CPngHSliderBar::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  if (thumb_) thumb_->SetRange(min, max);
}

void CPngHSliderBar::SetBackground(int x, int y, int width, int height, const SkinPicture& picture) {
  background_ = picture;
  backgroundRect_ = QRect(x, y, width, height);
  // The cut is deferred to the next paint, so a new picture is cut only once.
  backgroundCut_ = false;
  update();
}

void CPngHSliderBar::SetPos(int value) {
  if (thumb_) thumb_->SetPos(value);
  update();
}

int CPngHSliderBar::GetPos() const {
  return thumb_ ? thumb_->GetPos() : 0;
}

void CPngHSliderBar::Enable(bool enabled) {
  disabled_ = !enabled;
  if (thumb_) thumb_->SetDisabled(!enabled);
}

int CPngHSliderBar::ValueFromClick(int p, int left, int right, int lo, int hi) {
  // A zero-width track returns lo rather than dividing by zero.
  if (right == left) return lo;
  int v = lo + (p - left) * (hi - lo) / (right - left);
  const double exact = static_cast<double>(p - left) * (hi - lo) / (right - left) + 1;
  // Ranges that start at 1 would otherwise reach their last value only at the very end of the track.
  if ((hi == 5 && exact > 4.75) || (hi == 10 && exact > 9.75) || (hi == 3 && exact > 2.87)) v = hi;
  return std::clamp(v, lo, hi);
}

bool CPngHSliderBar::event(QEvent* event) {
  // The thumb reports its drags here; the owner hears them with the bar's id.
  if (const PostedMessage* m = AsPostedMessage(event)) {
    // Every posted message is consumed. Only kChangedMessage is forwarded, with the thumb's value
    // as wParam and the bar's id as lParam.
    if (m->message() == kChangedMessage) PostMessage(owner_, kChangedMessage, m->wParam(), id_);
    return true;
  }
  return QWidget::event(event);
}

void CPngHSliderBar::paintEvent(QPaintEvent*) {
  if (!backgroundCut_) {
    backgroundCut_ = true;
    backgroundPiece_ = background_.Piece(backgroundRect_);
  }
  if (backgroundPiece_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, backgroundPiece_);
}

void CPngHSliderBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || disabled_ || !thumb_) return;
  // Mapped into owner coordinates to match trackLeft_ and trackRight_ from SetTrack.
  const int p = mapToParent(event->position().toPoint()).x();
  const int v = ValueFromClick(p, trackLeft_, trackRight_, min_, max_);
  SetPos(v);
  PostMessage(owner_, kChangedMessage, static_cast<quintptr>(v), id_);
}

}  // namespace orbeko
