#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <string>

#include "controls/SurfaceDrag.h"

namespace orbeko {

class CGDIBitmapBtn;

// The program's own message box: title "Tips", the message, OK or OK + Cancel and a close button.
// As a modal question or notice it is centred on the screen; as a self-closing notice (countdown) it
// sits in the lower right corner and its OK button counts the seconds down until it closes.
// exec() returns 1 for OK (button or Enter) and 2 for Cancel, the close button, Escape or closing.
class CDlgInfo : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kCountdownTimerId = 0x911;
  static constexpr int kCountdownSeconds = 5;

  explicit CDlgInfo(QWidget* parent = nullptr);
  ~CDlgInfo() override;

  void SetMessageText(const QString& text) { messageText_ = text; }
  void SetWithCancel(bool on) { withCancel_ = on; }
  // The self-closing notice (with OK only).
  void SetCountdown(bool on) { countdown_ = on; }

  // Loads the pictures, sizes and places the box and creates its buttons; exec() does it first.
  void Initialise();
  int exec() override;

  // One tick of the countdown timer (every second while a self-closing notice is shown).
  void OnCountdownTick();

  QString messageText() const { return messageText_; }
  int secondsLeft() const { return secondsLeft_; }
  bool countdownRunning() const { return countdownTimer_.isActive(); }
  CGDIBitmapBtn* okButton() const { return ok_; }
  CGDIBitmapBtn* cancelButton() const { return cancel_; }
  CGDIBitmapBtn* closeButton() const { return close_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 public Q_SLOTS:
  void reject() override;

 private:
  void SetCountdownText();

  QPixmap normal_, down_, over_;
  CGDIBitmapBtn* close_ = nullptr;
  CGDIBitmapBtn* ok_ = nullptr;
  CGDIBitmapBtn* cancel_ = nullptr;
  QString messageText_;
  bool withCancel_ = false;
  bool countdown_ = false;
  int secondsLeft_ = 0;
  bool initialised_ = false;
  QTimer countdownTimer_;
  SurfaceDrag drag_;
};

// The one call through which the program shows a message or asks a question: 1 for OK, 2 for Cancel,
// close or Escape. Any thread may call it; the box runs on the user-interface thread meanwhile.
int ShowInfoBox(const std::string& text, bool withCancel);
// The self-closing notice: 1 when OK was pressed before it closed by itself, else 2.
int ShowCountdownNotice(const std::string& text);

}  // namespace orbeko
