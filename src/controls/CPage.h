#pragma once

#include <QKeyEvent>
#include <QPixmap>
#include <QWidget>
#include <vector>

class QPainter;

namespace orbeko {

// What every page of the main window shares: a child of the main window that paints nothing of its own
// over the face until its controls come, and that swallows Enter, Escape and Space so they never reach
// a default button or close anything.
class CPage : public QWidget {
  Q_OBJECT

 public:
  explicit CPage(QWidget* parent = nullptr) : QWidget(parent) {}

  static bool IsSwallowedKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space;
  }

 protected:
  // Paints the page's face as its whole background (a plain surface while the picture is missing).
  void PaintFace(QPainter& painter, const QPixmap& face) const;
  // Shows the hover help of the controls under the pointer in the main window's status line.
  void PostHints(const std::vector<int>& hints) const;

  void keyPressEvent(QKeyEvent* event) override {
    if (IsSwallowedKey(event->key())) return event->accept();
    QWidget::keyPressEvent(event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    if (IsSwallowedKey(event->key())) return event->accept();
    QWidget::keyReleaseEvent(event);
  }
};

}  // namespace orbeko
