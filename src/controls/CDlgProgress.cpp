/*
 * Runs the write-progress window. RunModal calls Prepare, which loads the pictures, centres the
 * window and creates the bar once, and then enters the modal loop. Progress arrives as posted
 * messages handled in event. At 100 the window waits kCloseDelayMs through the injected Sleeper
 * and queues Finish, which drops the pictures and ends the loop. Only Finish sets closing_, so
 * closeEvent refuses every other close.
 */
#include "controls/CDlgProgress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "config/UiText.h"
#include "controls/CPngHProgressBar.h"
#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"
#include "platform/PostMessage.h"

namespace orbeko {

namespace progress = skin::progress;

CDlgProgress::CDlgProgress(Sleeper& sleeper, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), sleeper_(sleeper) {
  setObjectName(QStringLiteral("OrbekoProcessDlg"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setModal(true);
}

CDlgProgress::~CDlgProgress() = default;

void CDlgProgress::Prepare() {
  // Reset at each showing so that the close refusal applies again after the previous Finish.
  closing_ = false;
  // What the task switcher shows while it runs: the apply button's own text, in the current language.
  setWindowTitle(QString::fromStdString(UiTextOr("str_ok", "Apply")));
  // Loaded at every showing and let go at every close.
  background_ = LoadSkinImage(QString::fromUtf8(progress::kBackground));
  fill_ = LoadSkinImage(QString::fromUtf8(progress::kFill));
  const QSize size = background_.isNull() ? ToQSize(progress::kSize) : background_.size();
  setFixedSize(size);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
  }
  // The bar is created on the first Prepare only and then reused. Its pictures are set again on
  // every Prepare because Finish clears them.
  if (!bar_) {
    bar_ = new CPngHProgressBar;
    const skin::Rect& r = progress::kBar;
    bar_->Create(r.left, r.top, r.right, r.bottom, this, progress::kBarId);
    bar_->SetReadOnly(true);
  }
  const skin::Rect& r = progress::kBar;
  bar_->SetImages(r.left, r.top, r.width(), r.height(), background_, fill_);
  bar_->SetRange(0, 100);
  bar_->SetPos(0);
}

int CDlgProgress::RunModal() {
  Prepare();
  show();
  raise();
  activateWindow();
  return exec();
}

void CDlgProgress::CloseAfterFailure() {
  if (isVisible()) Finish();
}

void CDlgProgress::Finish() {
  closing_ = true;
  background_ = QImage();
  fill_ = QImage();
  if (bar_) bar_->SetImages(0, 0, 0, 0, QImage(), QImage());
  done(0);
}

bool CDlgProgress::event(QEvent* event) {
  if (const PostedMessage* m = AsPostedMessage(event)) {
    if (m->message() == kProgressMessage) OnProgress(static_cast<int>(m->wParam()));
    // Every posted message is consumed here, even one with another id, so none reaches
    // QDialog::event.
    return true;
  }
  return QDialog::event(event);
}

void CDlgProgress::OnProgress(int percent) {
  if (!bar_) return;
  bar_->SetPos(percent);
  // repaint, not update, draws at once, so the bar at 100 is on screen before the sleep below
  // holds this thread.
  if (isVisible()) repaint();
  if (percent == 100) {
    // Full for a moment, then gone.
    sleeper_.Sleep(kCloseDelayMs);
    // Queued so the window ends after this handler returns, not from inside event().
    QMetaObject::invokeMethod(this, &CDlgProgress::Finish, Qt::QueuedConnection);
  }
}

void CDlgProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (background_.isNull()) {
    painter.fillRect(rect(), QColor(0x15, 0x17, 0x1b));
  } else {
    painter.drawImage(rect(), background_);
  }
  QFont font;
  font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
  font.setPointSize(8);
  painter.setFont(font);
  painter.setPen(QColor(0x80, 0x80, 0x80));
  const QString text =
      QString::fromUtf8(BuiltInText("Updating is in progress, please wait\u2026", "更新进行中，请稍候..."));
  painter.drawText(ToQRect(progress::kText), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

namespace {
bool IsSwallowed(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
      return true;
    case Qt::Key_F4:
      // F4 is swallowed only with Alt held, so Alt+F4 is blocked while a plain F4 passes through.
      return (event->modifiers() & Qt::AltModifier) != 0;
    default:
      return false;
  }
}
}  // namespace

void CDlgProgress::keyPressEvent(QKeyEvent* event) {
  if (IsSwallowed(event)) return;
  QDialog::keyPressEvent(event);
}

void CDlgProgress::keyReleaseEvent(QKeyEvent* event) {
  if (IsSwallowed(event)) return;
  QDialog::keyReleaseEvent(event);
}

void CDlgProgress::reject() {
  // Nothing the user does dismisses the window.
}

void CDlgProgress::closeEvent(QCloseEvent* event) {
  // The window manager's close (Alt+F4, a close button) is refused; the window closes itself.
  if (!closing_) event->ignore();
}

}  // namespace orbeko
