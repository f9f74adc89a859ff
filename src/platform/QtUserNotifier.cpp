/*
 * Shows core code's messages as modal Qt boxes, each built and run inside a lambda given to
 * OnUiThread, whose int result is the method's answer. The lambdas capture `message` and locals by
 * reference, which holds because the caller waits for the box. Answers are 1 for OK and 2
 * otherwise.
 */
#include "platform/QtUserNotifier.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "platform/UiThread.h"

namespace orbeko {

int QtUserNotifier::ShowInfoBox(const std::string& text, bool withCancel) {
  const QString message = QString::fromStdString(text);
  return OnUiThread([&] {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tips"), message,
                    withCancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok);
    box.setObjectName(QStringLiteral("OrbekoInfoDlg"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(withCancel ? box.button(QMessageBox::Cancel) : box.button(QMessageBox::Ok));
    const int r = box.exec();
    // Escape on an OK-only box, and closing the window, answer like Cancel.
    return r == QMessageBox::Ok && box.clickedButton() == box.button(QMessageBox::Ok) ? 1 : 2;
  });
}

int QtUserNotifier::ShowCountdownNotice(const std::string& text) {
  const QString message = QString::fromStdString(text);
  return OnUiThread([&] {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tips"), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("OrbekoInfoDlg"));
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    // Ticks come each second after start: ticks one to five show 5s down to 1s and bring
    // secondsLeft to 0, so the sixth tick, about 6 seconds in, closes the box.
    int secondsLeft = 5;
    ok->setText(QStringLiteral("OK (5s)"));
    QTimer timer;
    bool closedByTimer = false;
    QObject::connect(&timer, &QTimer::timeout, &box, [&] {
      if (secondsLeft <= 0) {
        timer.stop();
        // Set before done() so the answer below is 2 even though the box ends through a timer.
        closedByTimer = true;
        box.done(QMessageBox::Cancel);
        return;
      }
      ok->setText(QStringLiteral("OK (%1s)").arg(secondsLeft));
      --secondsLeft;
    });
    timer.start(1000);
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      // Bottom-right of the usable screen area, 10 pixels in from the right edge.
      box.move(area.right() - box.width() - 10, area.bottom() - box.height());
    }
    box.exec();
    return !closedByTimer && box.clickedButton() == ok ? 1 : 2;
  });
}

void QtUserNotifier::ShowSystemMessage(const std::string& text) {
  const QString message = QString::fromStdString(text);
  OnUiThread([&] {
    QMessageBox::information(nullptr, QStringLiteral("Info"), message);
    // Only there because OnUiThread expects a result; ShowSystemMessage drops it.
    return 1;
  });
}

}  // namespace orbeko
