// The yardstick of startup_bench: the least a Qt 6 Widgets program needs to put a window of the main
// window's size on the screen (frameless, one solid colour, nothing loaded). Ends on SIGTERM like any
// program without a handler.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
 public:
  BareWindow() {
    setWindowTitle(QStringLiteral(BARE_WINDOW_TITLE));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(959, 639);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0x20, 0x22, 0x28));
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  BareWindow window;
  window.show();
  return QApplication::exec();
}
