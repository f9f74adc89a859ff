/*
 * Draws a skinned button in four looks (normal, hover, pressed, disabled). Each look is cut lazily
 * from a full picture by sourceRect_, or taken whole when that rectangle is null. CurrentLook
 * picks the look from check style, pressed, selected, hover and enabled state. paintEvent draws
 * the picture and a caption fitted inside the padding, and keeps the full caption as tooltip while
 * it is cut. Mouse moves are re-sent to the parent in its coordinates.
 */
#include "controls/CGDIBitmapBtn.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace orbeko {

void ForwardMouseMoveToParent(QWidget* control, const QMouseEvent* event) {
  QWidget* parent = control->parentWidget();
  if (!parent) return;
  const QPointF pos = control->mapToParent(event->position());
  // Rebuilt as a fresh move event: the position is mapped into the parent's coordinates, no button
  // triggers it, and the held buttons and modifiers carry over.
  QMouseEvent moved(QEvent::MouseMove, pos, event->globalPosition(), Qt::NoButton, event->buttons(),
                    event->modifiers());
  QCoreApplication::sendEvent(parent, &moved);
}

CGDIBitmapBtn::CGDIBitmapBtn(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CGDIBitmapBtn::SetPictures(const QRect& rect, const SkinPicture& normal, const SkinPicture& over,
                                const SkinPicture& down, const SkinPicture& disabled) {
  sourceRect_ = rect;
  // The order here is the order that Picture indexes by the look's numeric value.
  pieces_ = {Piece{normal}, Piece{over}, Piece{down}, Piece{disabled}};
  update();
}

void CGDIBitmapBtn::SetSkin(const QRect& rect, const SkinTriple& window) {
  setGeometry(rect);
  // The normal picture doubles as the disabled one, and the same rect both places the button and
  // is cut from the window pictures.
  SetPictures(rect, window.normal, window.over, window.down, window.normal);
}

void CGDIBitmapBtn::SetPictureHandles(const QPixmap& normal, const QPixmap& over, const QPixmap& down,
                                      const QPixmap& disabled) {
  SetPictures(QRect(), normal, over, down, disabled);
}

const QPixmap& CGDIBitmapBtn::Picture(Look look) const {
  const Piece& piece = pieces_[static_cast<std::size_t>(look)];
  if (!piece.done) {
    piece.done = true;
    // Written from a const method, this caches the cut so it is made once per look. A null rect
    // (SetPictureHandles) uses the picture whole.
    piece.cut = sourceRect_.isNull() ? piece.source.get() : piece.source.Piece(sourceRect_);
  }
  return piece.cut;
}

void CGDIBitmapBtn::SetCheckStyle(bool on) {
  checkStyle_ = on;
  update();
}

void CGDIBitmapBtn::SetCheck(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void CGDIBitmapBtn::SetHoverEnabled(bool on) {
  hoverEnabled_ = on;
  update();
}

void CGDIBitmapBtn::SetText(const QString& text) {
  caption_ = text;
  update();
}

void CGDIBitmapBtn::SetTextColors(const QColor& normal, const QColor& hover, const QColor& pressed) {
  normalText_ = normal;
  hoverText_ = hover;
  pressedText_ = pressed;
  update();
}

void CGDIBitmapBtn::SetTooltip(const QString& text, bool activate) {
  captionTip_ = false;
  setToolTip(activate ? text : QString());
}

CGDIBitmapBtn::Look CGDIBitmapBtn::CurrentLook() const {
  // A push button that is checked from outside (the mouse picture following the tabs) looks pressed too.
  if (checkStyle_ ? selected_ : (isDown() || selected_)) return Look::kPressed;
  if (hovering_ && hoverEnabled_) return Look::kHover;
  if (!isEnabled()) return Look::kDisabled;
  return Look::kNormal;
}

QSize CGDIBitmapBtn::sizeHint() const {
  const QPixmap& normal = Picture(Look::kNormal);
  return normal.isNull() ? QSize(16, 16) : normal.deviceIndependentSize().toSize();
}

void CGDIBitmapBtn::paintEvent(QPaintEvent*) {
  const Look look = CurrentLook();
  const QPixmap* picture = &Picture(look);
  QColor textColor = normalText_;
  switch (look) {
    case Look::kPressed:
      textColor = pressedText_;
      break;
    case Look::kHover:
      textColor = hoverText_;
      break;
    case Look::kDisabled:
      textColor = DisabledText();
      break;
    case Look::kNormal:
      break;
  }
  QPainter painter(this);
  if (!picture->isNull()) painter.drawPixmap(0, 0, *picture);
  if (caption_.isEmpty()) return;
  const FittedText fitted = FitCaption();
  painter.setFont(fitted.font);
  painter.setPen(textColor);
  painter.drawText(rect().adjusted(textLeft_, 0, -textRight_, 0), fitted.flags | Qt::TextDontClip, fitted.shown);
  // A caption cut to fit is shown whole as the tooltip, unless the button has a tooltip of its own.
  const bool cut = fitted.cut;
  // captionTip_ marks a tooltip this code set. A caption that fits again clears only that tooltip,
  // and one set through SetTooltip, which clears the flag, is left alone.
  if (cut && (toolTip().isEmpty() || captionTip_)) {
    setToolTip(caption_);
    captionTip_ = true;
  } else if (!cut && captionTip_) {
    setToolTip(QString());
    captionTip_ = false;
  }
}

FittedText CGDIBitmapBtn::FitCaption() const {
  const int flags = Qt::AlignHCenter | Qt::AlignVCenter | (textWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
  return FitText(caption_, rect().adjusted(textLeft_, 0, -textRight_, 0), flags, 14, 300);
}

bool CGDIBitmapBtn::IsCaptionCut() const {
  return !caption_.isEmpty() && FitCaption().cut;
}

void CGDIBitmapBtn::SetHovering(bool on) {
  if (hovering_ == on) return;
  hovering_ = on;
  update();
}

void CGDIBitmapBtn::enterEvent(QEnterEvent* event) {
  // A button pressed elsewhere and dragged over this one does not light it up.
  if (!(QApplication::mouseButtons() & Qt::LeftButton) || hovering_) SetHovering(true);
  QAbstractButton::enterEvent(event);
}

void CGDIBitmapBtn::leaveEvent(QEvent* event) {
  SetHovering(false);
  QAbstractButton::leaveEvent(event);
}

void CGDIBitmapBtn::mouseMoveEvent(QMouseEvent* event) {
  QAbstractButton::mouseMoveEvent(event);
  // Hover is also set here for a pointer that entered with the left button held and then released
  // it.
  if (!(event->buttons() & Qt::LeftButton) && rect().contains(event->position().toPoint())) SetHovering(true);
  ForwardMouseMoveToParent(this, event);
  event->accept();  // handed on once, not again by propagation
}

void CGDIBitmapBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && window() && !window()->isActiveWindow()) window()->activateWindow();
  QAbstractButton::mousePressEvent(event);
}

void CGDIBitmapBtn::focusOutEvent(QFocusEvent* event) {
  SetHovering(false);
  QAbstractButton::focusOutEvent(event);
}

}  // namespace orbeko
