/*
 * Runs a frameless popup whose content comes from virtual hooks. Create stores the owner and
 * message, calls BuildContent, asks for a paint and shows the window. Mouse events pass
 * coordinates to the hooks, and a true result calls Render. paintEvent draws the skin or a framed
 * default face, then the foreground hooks. Closing tells the owner once.
 */
#include "controls/CWndPopup.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/SkinResources.h"
#include "platform/PostMessage.h"

namespace orbeko {

// Qt::Popup closes the window on a press outside it. WA_DeleteOnClose frees it once closeEvent
// accepts, so an owner must drop its pointer when kClosingMessage arrives.
CWndPopup::CWndPopup()
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
  font_ = SkinFont(12);
}

CWndPopup::~CWndPopup() = default;

// With no owner the popup stays hidden and 1 is returned. BuildContent runs after setGeometry so a
// subclass can resize, and the later move restores the top-left at rect.
int CWndPopup::Create(QWidget* owner, const QRect& rect, std::uint32_t notifyMessage) {
  if (!owner) return 1;
  owner_ = owner;
  notifyMessage_ = notifyMessage;
  setGeometry(rect);
  BuildContent();
  Render();
  // Shown where it was put; the content may have given it its own size.
  move(rect.topLeft());
  show();
  return 0;
}

void CWndPopup::SetSkin(int resourceId) {
  skin_ = LoadPngResource(resourceId);
  Render();
}

bool CWndPopup::NotifyOwner(std::uint32_t message, quintptr wParam, qintptr lParam) {
  if (!owner_) return false;
  // sendEvent delivers synchronously, so the owner has handled the message before this returns
  // true.
  PostedMessage m(message, wParam, lParam);
  QCoreApplication::sendEvent(owner_, &m);
  return true;
}

void CWndPopup::DrawForeground(QPainter&, const QRect&) {}
void CWndPopup::DrawImages(QPainter&, const QRect&) {}
void CWndPopup::BuildContent() {}
bool CWndPopup::OnHover(int, int) {
  return false;
}
bool CWndPopup::OnPress(int, int) {
  return false;
}
bool CWndPopup::OnRelease(int, int) {
  return false;
}

// update() only schedules a paint, and several calls may merge into one, but each call still adds
// one to renderCount_.
void CWndPopup::Render() {
  ++renderCount_;
  update();
}

void CWndPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Source mode copies the skin's alpha unblended, so its transparent pixels stay transparent on
  // the translucent window.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (!skin_.isNull()) {
    painter.drawImage(rect(), skin_);
  } else {
    // Without a skin: white with a one-pixel accent frame.
    painter.fillRect(rect(), FromColorRef(0xD19300));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
  }
  // Back to blending so the hooks draw over the face rather than replace it.
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setFont(font_);
  DrawForeground(painter, rect());
  DrawImages(painter, rect());
}

void CWndPopup::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Hot tracking only while no button is held, so a drag does not move the highlight.
  if (event->buttons() == Qt::NoButton && OnHover(p.x(), p.y())) Render();
}

void CWndPopup::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (!rect().contains(p)) {
    QWidget::mousePressEvent(event);  // a press elsewhere closes the popup
    return;
  }
  pressed_ = true;
  if (OnPress(p.x(), p.y())) Render();
}

void CWndPopup::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  pressed_ = false;
  if (OnRelease(p.x(), p.y())) Render();
}

// While a press is held the highlight is kept. Otherwise the hook gets the cursor's position, now
// outside, so it can clear the hot item.
void CWndPopup::leaveEvent(QEvent*) {
  if (pressed_) return;
  const QPoint p = mapFromGlobal(QCursor::pos());
  if (OnHover(p.x(), p.y())) Render();
}

void CWndPopup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CWndPopup::closeEvent(QCloseEvent* event) {
  // closing_ keeps a second close from notifying the owner again.
  if (!closing_) {
    closing_ = true;
    NotifyOwner(kClosingMessage, 0, 0);
  }
  event->accept();
}

}  // namespace orbeko
