/*
 * Builds and runs the program's message box. Initialise loads the skin pictures, sizes and centres
 * the box, and creates the close, OK and optional Cancel buttons; exec then runs the modal loop.
 * Every way out goes through done with 1 (OK, Enter) or 2 (Cancel, close, Escape, reject,
 * closing). ShowInfoBox and ShowCountdownNotice run a box on the UI thread and fold its result to
 * 1 or 2.
 */
#include "controls/CDlgInfo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTextOption>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/SkinResources.h"
#include "platform/UiThread.h"

namespace orbeko {

namespace {

namespace info = skin::info;

const QColor kBoxText(83, 97, 103);

QRect WorkArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen a 1024×768 area is assumed, so the box can still be placed.
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QString BuiltIn(const char* english, const char* chinese) {
  return QString::fromUtf8(BuiltInText(english, chinese));
}

}  // namespace

CDlgInfo::CDlgInfo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  countdownTimer_.setInterval(1000);
  connect(&countdownTimer_, &QTimer::timeout, this, &CDlgInfo::OnCountdownTick);
}

CDlgInfo::~CDlgInfo() = default;

void CDlgInfo::Initialise() {
  // This guard keeps a call before exec, which calls Initialise again, from creating a second set
  // of buttons.
  if (initialised_) return;
  initialised_ = true;
  // The class name stays the object's name; docks, the task switcher and screen readers show the
  // title the box draws.
  setObjectName(QStringLiteral("OrbekoInfoDlg"));
  setWindowTitle(BuiltIn("Tips", "提示"));

  const SkinTriple pictures = SkinTriple::FromFiles(withCancel_ ? info::kOkCancel : info::kOkOnly);
  normal_ = pictures.normal;
  over_ = pictures.over;
  down_ = pictures.down;
  // Without its pictures the box keeps its usual size and shows its text on a plain face, so the
  // message can still be read.
  const QSize size = normal_.isNull() ? ToQSize(info::kSize) : normal_.deviceIndependentSize().toSize();
  setFixedSize(size);
  const QRect area = WorkArea();
  move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);

  // All buttons share the same three whole-box pictures, and SetSkin cuts each button's own
  // rectangle out of them, so the buttons look like part of the box.
  const SkinTriple skin{normal_, over_, down_};
  close_ = new CGDIBitmapBtn(this);
  close_->SetSkin(ToQRect(info::kClose), skin);
  connect(close_, &QAbstractButton::clicked, this, [this] { done(2); });

  ok_ = new CGDIBitmapBtn(this);
  ok_->SetSkin(ToQRect(withCancel_ ? info::kOkWithCancel : info::kOk), skin);
  ok_->SetText(BuiltIn("OK", "确定"));
  ok_->SetTextColors(kBoxText, Qt::white, Qt::white);
  connect(ok_, &QAbstractButton::clicked, this, [this] { done(1); });

  if (withCancel_) {
    cancel_ = new CGDIBitmapBtn(this);
    cancel_->SetSkin(ToQRect(info::kCancel), skin);
    cancel_->SetText(BuiltIn("Cancel", "取消"));
    cancel_->SetTextColors(kBoxText, Qt::white, Qt::white);
    connect(cancel_, &QAbstractButton::clicked, this, [this] { done(2); });
  }

  if (countdown_) {
    ok_->SetText(BuiltIn("OK (5s)", "确定 (5s)"));
    // The countdown notice overrides the centring above: it sits in the lower right corner, 10
    // pixels in from the right edge.
    move(area.x() + area.width() - size.width() - 10, area.y() + area.height() - size.height());
    secondsLeft_ = kCountdownSeconds;
    countdownTimer_.start();
  }
}

int CDlgInfo::exec() {
  Initialise();
  raise();
  activateWindow();
  return QDialog::exec();
}

void CDlgInfo::SetCountdownText() {
  const QString number = QString::number(secondsLeft_);
  // A chineseUi value of 1 picks the Chinese caption; any other value picks the English one.
  ok_->SetText(chineseUi.load() == 1 ? QStringLiteral("确定 (%1s)").arg(number)
                                     : QStringLiteral("OK (%1s)").arg(number));
}

void CDlgInfo::OnCountdownTick() {
  // The caption shows secondsLeft_ before the decrement, so from 5 the ticks show 5, 4, 3, 2, 1
  // and then 0. The tick that finds 0 stops the timer and queues the close, which runs after this
  // slot returns.
  if (secondsLeft_ <= 0) {
    countdownTimer_.stop();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
  SetCountdownText();
  --secondsLeft_;
}

void CDlgInfo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (normal_.isNull()) {
    painter.fillRect(rect(), QColor(0xf0, 0xf3, 0xf6));
  } else {
    painter.drawPixmap(0, 0, normal_);
  }
  painter.setFont(SkinFont(14, 300));
  painter.setPen(kBoxText);

  // The message starts at its rectangle and wraps at words (a word too long for a line is broken).
  // A text too long for the space above the buttons starts higher, but never in the title band.
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  const QRect text = ToQRect(info::kText);
  const QRect unbounded(text.left(), text.top(), text.width(), 10000);
  // The text is measured in a rectangle 10000 pixels tall so the full wrapped height comes back.
  const QRectF needed = painter.boundingRect(QRectF(unbounded), messageText_, option);
  const int buttonsTop = info::kOk.top - 2;
  const int lowestTop = info::kClose.bottom + 4;
  int top = text.top();
  // For example, with a text top of 60, buttonsTop 150 and 120 pixels needed, top becomes
  // max(lowestTop, 30). The text then ends at the buttons but never rises above lowestTop.
  if (top + needed.height() > buttonsTop) top = std::max(lowestTop, buttonsTop - static_cast<int>(needed.height()));
  painter.drawText(QRectF(text.left(), top, text.width(), 10000), messageText_, option);

  painter.drawText(ToQRect(info::kTitle), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   windowTitle());
}

void CDlgInfo::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      done(1);
      break;
    case Qt::Key_Escape:
      done(2);
      break;
    default:
      // Other keys are ignored instead of going to QDialog, so they propagate to the parent
      // widget.
      event->ignore();
  }
}

void CDlgInfo::reject() {
  // Overridden so every rejection returns 2 rather than QDialog's Rejected value, 0.
  done(2);
}

void CDlgInfo::closeEvent(QCloseEvent* event) {
  countdownTimer_.stop();
  if (isVisible()) done(2);
  event->accept();
}

// A press on the box's own surface moves the box, as dragging a caption would.
void CDlgInfo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  drag_.Press(*this, *event);
}

void CDlgInfo::mouseMoveEvent(QMouseEvent* event) {
  drag_.Move(*this, *event);
}

void CDlgInfo::mouseReleaseEvent(QMouseEvent*) {
  drag_.Release();
}

int ShowInfoBox(const std::string& text, bool withCancel) {
  const QString message = QString::fromStdString(text);
  // The box is created, run and destroyed inside the lambda, so it lives wholly on the UI thread,
  // and any exec result other than 1 is reported as 2.
  return OnUiThread([&] {
    CDlgInfo box;
    box.SetMessageText(message);
    box.SetWithCancel(withCancel);
    return box.exec() == 1 ? 1 : 2;
  });
}

int ShowCountdownNotice(const std::string& text) {
  const QString message = QString::fromStdString(text);
  return OnUiThread([&] {
    CDlgInfo box;
    box.SetMessageText(message);
    box.SetWithCancel(false);
    // SetCountdown must come before exec, because Initialise reads countdown_ when exec calls it.
    box.SetCountdown(true);
    return box.exec() == 1 ? 1 : 2;
  });
}

}  // namespace orbeko
