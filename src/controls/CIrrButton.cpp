#include "controls/CIrrButton.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "controls/CGDIBitmapBtn.h"
#include "controls/SkinResources.h"

namespace orbeko {

CIrrButton::CIrrButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

void CIrrButton::SetPictureResources(int normalId, int pressedId, int hoverId, int disabledId) {
  SetPictures(BitmapResourcePicture(normalId), BitmapResourcePicture(pressedId), BitmapResourcePicture(hoverId),
              BitmapResourcePicture(disabledId));
}

void CIrrButton::SetPictures(const SkinPicture& normal, const SkinPicture& pressed, const SkinPicture& hover,
                             const SkinPicture& disabled) {
  pieces_ = {Piece{normal}, Piece{hover}, Piece{pressed}, Piece{disabled}};
  update();
}

void CIrrButton::CreateInRegion(const QString& text, const QRegion& region, QWidget* parent) {
  const QRect box = region.boundingRect();
  setParent(parent);
  sourceOffset_ = box.topLeft();
  captionCentre_ = box.center();
  shape_ = region.translated(-box.topLeft());
  setText(text);
  setGeometry(box);
  setMask(shape_);
  show();
}

void CIrrButton::CreateInRegion(const QString& text, const QPolygon& polygon, QWidget* parent) {
  CreateInRegion(text, QRegion(polygon), parent);
}

void CIrrButton::SetCheckStyle(bool on) {
  checkStyle_ = on;
  update();
}

void CIrrButton::SetSelected(bool on) {
  if (selected_ == on) return;
  selected_ = on;
  // A tab that was just chosen lets go of the mouse, so the next tab reacts at once.
  if (held_ || hovering_) {
    held_ = false;
    hovering_ = false;
  }
  update();
}

void CIrrButton::SetTextColors(const QColor& normal, const QColor& hover, const QColor& pressed) {
  normalText_ = normal;
  hoverText_ = hover;
  pressedText_ = pressed;
  update();
}

bool CIrrButton::HitTest(const QPoint& point) const {
  return rect().contains(point) && shape_.contains(point);
}

bool CIrrButton::hitButton(const QPoint& pos) const {
  return HitTest(pos);
}

CIrrButton::Look CIrrButton::CurrentLook() const {
  const bool pressed = checkStyle_ ? selected_ : held_;
  if (!isEnabled() && !checkStyle_) return Look::kDisabled;
  if (pressed) return Look::kPressed;
  if (hovering_) return Look::kHover;
  return Look::kNormal;
}

void CIrrButton::paintEvent(QPaintEvent*) {
  const Look look = CurrentLook();
  QColor textColor = normalText_;
  if (look == Look::kPressed) textColor = pressedText_;
  if (look == Look::kHover) textColor = hoverText_;
  // The piece under the button, cut when its look is first shown (and again if the button moved).
  Piece& piece = pieces_[static_cast<std::size_t>(look)];
  const QRect box(sourceOffset_, size());
  if (piece.rect != box) {
    piece.rect = box;
    piece.cut = piece.source.Piece(box);
  }
  const QPixmap* picture = &piece.cut;
  QPainter painter(this);
  painter.setClipRegion(shape_);
  if (!picture->isNull()) painter.drawPixmap(QPoint(0, 0), *picture);
  const QString caption = text();
  if (caption.isEmpty()) return;
  // The caption sits by the length of its text around the centre of the button's box.
  const int length = static_cast<int>(caption.size());
  const int x = captionCentre_.x() - (length > 5 ? 3 * length : 6 * length) + 5 - sourceOffset_.x();
  const int y = captionCentre_.y() - 6 - sourceOffset_.y();
  painter.setFont(SkinFont(14, 300));
  painter.setPen(textColor);
  painter.drawText(QRect(x, y, 10000, 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
}

void CIrrButton::SetHovering(bool on) {
  if (hovering_ == on) return;
  hovering_ = on;
  update();
}

void CIrrButton::Press(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !HitTest(event->position().toPoint())) {
    event->ignore();
    return;
  }
  held_ = true;
  update();
  // Reported at once, on the way down.
  const QPointer<CIrrButton> self(this);
  Q_EMIT clicked(false);
  // A click that opened a modal window (the progress window, a message box) returns only once that
  // window has closed; the release and the pointer's way out went to it, never to this button.
  if (self && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) TakeLookFromPointer();
}

void CIrrButton::TakeLookFromPointer() {
  held_ = false;
  hovering_ = isVisible() && HitTest(mapFromGlobal(QCursor::pos()));
  update();
}

void CIrrButton::mousePressEvent(QMouseEvent* event) {
  Press(event);
}

void CIrrButton::mouseDoubleClickEvent(QMouseEvent* event) {
  Press(event);
}

void CIrrButton::mouseReleaseEvent(QMouseEvent* event) {
  // The click was reported on the press; nothing follows on release.
  held_ = false;
  SetHovering(HitTest(event->position().toPoint()));
  update();
}

void CIrrButton::mouseMoveEvent(QMouseEvent* event) {
  SetHovering(HitTest(event->position().toPoint()));
  // The window under the button shows its hover hints.
  ForwardMouseMoveToParent(this, event);
}

void CIrrButton::leaveEvent(QEvent* event) {
  SetHovering(false);
  QAbstractButton::leaveEvent(event);
}

}  // namespace orbeko
