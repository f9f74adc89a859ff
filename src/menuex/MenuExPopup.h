#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

namespace orbeko::menuex {

struct MenuNode {
  int id = 0;
  QString text;
  std::vector<MenuNode> children;
};

struct MenuLook {
  int itemHeight = 24;
  QColor text, hotText, frame;
  QPixmap item[4];  // normal, hover, pressed, disabled
  QPixmap sub[4];
};

// One level of a popup menu. Chosen items are posted to the owner; an item with children opens its
// sub-menu beside it. A click outside closes it (Qt's popup behaviour).
class MenuExPopup final : public QWidget {
 public:
  MenuExPopup(QObject* owner, std::shared_ptr<const MenuLook> look, std::vector<MenuNode> items,
              MenuExPopup* parentMenu = nullptr);

  void ShowAt(const QPoint& topLeft);
  int ItemAt(const QPoint& pos) const;
  QRect ItemRect(int index) const;
  int count() const { return static_cast<int>(items_.size()); }
  // Closes this menu's whole chain, from the innermost sub-menu out.
  void CloseAll();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetHot(int index);
  void Activate(int index);
  void OpenSubMenu(int index);
  void CloseSubMenu();

  QPointer<QObject> owner_;
  std::shared_ptr<const MenuLook> look_;
  std::vector<MenuNode> items_;
  MenuExPopup* parentMenu_;
  QPointer<MenuExPopup> subMenu_;
  int subMenuIndex_ = -1;
  int hot_ = -1;
  int pressed_ = -1;
};

}  // namespace orbeko::menuex
