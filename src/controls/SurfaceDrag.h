#pragma once

#include <QMouseEvent>
#include <QPoint>
#include <QWidget>
#include <QWindow>

namespace orbeko {

// A frameless window moved by a press on its own surface, as dragging a caption would move it: the
// compositor moves it where it can (on Wayland a window cannot place itself); elsewhere the window
// follows the pointer until the button goes up.
class SurfaceDrag {
 public:
  void Press(QWidget& window, const QMouseEvent& event) {
    if (window.windowHandle() && window.windowHandle()->startSystemMove()) return;
    dragging_ = true;
    offset_ = event.globalPosition().toPoint() - window.pos();
  }
  void Move(QWidget& window, const QMouseEvent& event) const {
    if (dragging_) window.move(event.globalPosition().toPoint() - offset_);
  }
  void Release() { dragging_ = false; }

 private:
  bool dragging_ = false;
  QPoint offset_;
};

}  // namespace orbeko
