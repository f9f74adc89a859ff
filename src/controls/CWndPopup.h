#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>

namespace orbeko {

// A borderless, top-most popup with per-pixel alpha and hot tracking, the base of the program's
// popup menus. Subclasses fill in the content through the virtual hooks; a hook that returns true
// asks for a redraw. The popup closes when the user clicks elsewhere or presses Escape; it then sends
// kClosingMessage (0, 0) to its owner, which must drop its pointer, and deletes itself.
class CWndPopup : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kClosingMessage = 0x401;

  CWndPopup();
  ~CWndPopup() override;

  // Opens the popup at `rect` (screen coordinates) for `owner`, which receives `notifyMessage`:
  // builds the content, renders and shows it. 0 on success, 1 on failure.
  int Create(QWidget* owner, const QRect& rect, std::uint32_t notifyMessage);
  // The background picture: a numbered PNG picture; a missing one leaves the default face.
  void SetSkin(int resourceId);
  // Sends a message to the owner at once; false when there is no owner.
  bool NotifyOwner(std::uint32_t message, quintptr wParam, qintptr lParam);

  std::uint32_t notifyMessage() const { return notifyMessage_; }
  QWidget* owner() const { return owner_; }
  // How often the popup asked to be drawn again (each hot-tracking change is one).
  int renderCount() const { return renderCount_; }

 protected:
  virtual void DrawForeground(QPainter& painter, const QRect& rect);
  virtual void DrawImages(QPainter& painter, const QRect& rect);
  virtual void BuildContent();
  virtual bool OnHover(int x, int y);
  virtual bool OnPress(int x, int y);
  virtual bool OnRelease(int x, int y);

  void Render();
  const QFont& popupFont() const { return font_; }

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<QWidget> owner_;
  std::uint32_t notifyMessage_ = 0;
  QImage skin_;
  QFont font_;
  bool pressed_ = false;
  bool closing_ = false;
  int renderCount_ = 0;
};

}  // namespace orbeko
