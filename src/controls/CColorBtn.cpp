/*
 * Paints the button as one solid colour and keeps a hover flag. The flag is set on entry only
 * while the left mouse button is up, and is cleared on leave or focus loss. Mouse moves are passed
 * on to the parent through ForwardMouseMoveToParent, and a left press first activates an inactive
 * window.
 */
#include "controls/CColorBtn.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "controls/CGDIBitmapBtn.h"

namespace orbeko {

CColorBtn::CColorBtn(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColorBtn::SetColor(const QColor& color) {
  color_ = color;
  update();
}

void CColorBtn::SetTooltip(const QString& text, bool activate) {
  setToolTip(activate ? text : QString());
}

void CColorBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor opaque = color_;
  // Alpha is forced to 255 because the widget declares it paints every pixel itself
  // (WA_OpaquePaintEvent), so a translucent colour would blend with stale content instead of the
  // parent.
  opaque.setAlpha(255);
  painter.fillRect(rect(), opaque);
}

void CColorBtn::enterEvent(QEnterEvent* event) {
  if (!(QApplication::mouseButtons() & Qt::LeftButton)) hovering_ = true;
  QAbstractButton::enterEvent(event);
}

void CColorBtn::leaveEvent(QEvent* event) {
  hovering_ = false;
  QAbstractButton::leaveEvent(event);
}

void CColorBtn::mouseMoveEvent(QMouseEvent* event) {
  QAbstractButton::mouseMoveEvent(event);
  ForwardMouseMoveToParent(this, event);
  event->accept();  // handed on once, not again by propagation
}

void CColorBtn::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && window() && !window()->isActiveWindow()) window()->activateWindow();
  QAbstractButton::mousePressEvent(event);
}

void CColorBtn::focusOutEvent(QFocusEvent* event) {
  hovering_ = false;
  QAbstractButton::focusOutEvent(event);
}

}  // namespace orbeko
