/*
 * Draws and drives one level of a skinned popup menu. Each row is itemHeight pixels tall inside a
 * one-pixel frame, and hot_, pressed_ and subMenuIndex_ choose which of a row's pictures is drawn.
 * Hovering over or activating a row with children opens a child MenuExPopup beside it, linked both
 * ways through parentMenu_ and subMenu_. Choosing a plain row closes the whole chain and posts the
 * item id to the owner.
 */
#include "menuex/MenuExPopup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "menuex/MenuEx.h"
#include "platform/PostMessage.h"

namespace orbeko::menuex {

namespace {
constexpr int kTextPadding = 10;
constexpr int kArrowSpace = 14;
constexpr int kFrame = 1;
}  // namespace

MenuExPopup::MenuExPopup(QObject* owner, std::shared_ptr<const MenuLook> look, std::vector<MenuNode> items,
                         MenuExPopup* parentMenu)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      owner_(owner),
      look_(std::move(look)),
      items_(std::move(items)),
      parentMenu_(parentMenu) {
  setObjectName(QStringLiteral("MenuEx"));
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  QFont f = font();
  f.setPixelSize(13);
  setFont(f);

  int width = 0;
  for (const auto& item : items_) {
    // The width is the widest text plus padding on both sides and room for the sub-menu arrow. It
    // never falls below the widest plain-item picture.
    const int w = fontMetrics().horizontalAdvance(item.text) + 2 * kTextPadding + kArrowSpace;
    width = std::max(width, w);
  }
  for (const auto& pic : look_->item) width = std::max(width, pic.width());
  // Three rows of 24 pixels make the popup 74 pixels tall: 72 for the rows plus one frame pixel
  // above and one below.
  setFixedSize(width + 2 * kFrame, count() * look_->itemHeight + 2 * kFrame);
}

void MenuExPopup::ShowAt(const QPoint& topLeft) {
  QPoint p = topLeft;
  if (QScreen* screen =
          QGuiApplication::screenAt(topLeft) ? QGuiApplication::screenAt(topLeft) : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Moves the popup back inside the available area: with x running from 0 to 1919 and a width of
    // 200, x 1850 becomes 1720. The std::max keeps the upper bound at or above the lower one, so a
    // popup wider than the screen stays at the left edge.
    p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
    p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
  }
  move(p);
  show();
  setFocus(Qt::PopupFocusReason);
}

QRect MenuExPopup::ItemRect(int index) const {
  return QRect(kFrame, kFrame + index * look_->itemHeight, width() - 2 * kFrame, look_->itemHeight);
}

int MenuExPopup::ItemAt(const QPoint& pos) const {
  for (int i = 0; i < count(); ++i) {
    if (ItemRect(i).contains(pos)) return i;
  }
  return -1;
}

void MenuExPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x1c, 0x20, 0x26));
  for (int i = 0; i < count(); ++i) {
    const QRect r = ItemRect(i);
    const bool hasSub = !items_[static_cast<std::size_t>(i)].children.empty();
    // The state is 2 for the pressed row and 1 for the hovered row or the row whose sub-menu is
    // open, else 0. It indexes the four pictures.
    const int state = i == pressed_ ? 2 : (i == hot_ || i == subMenuIndex_) ? 1 : 0;
    const QPixmap& pic = hasSub ? look_->sub[state] : look_->item[state];
    if (!pic.isNull()) {
      painter.drawPixmap(r, pic);
    } else if (state != 0) {
      painter.fillRect(r, state == 2 ? look_->frame.darker(130) : look_->frame);
    }
    painter.setPen(state != 0 ? look_->hotText : look_->text);
    painter.drawText(r.adjusted(kTextPadding, 0, -kTextPadding - kArrowSpace, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     items_[static_cast<std::size_t>(i)].text);
    if (hasSub && pic.isNull()) {
      const int cx = r.right() - kTextPadding, cy = r.center().y();
      const QPoint arrow[3] = {{cx - 4, cy - 4}, {cx, cy}, {cx - 4, cy + 4}};
      painter.drawPolyline(arrow, 3);
    }
  }
  painter.setPen(look_->frame);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void MenuExPopup::SetHot(int index) {
  if (index == hot_) return;
  hot_ = index;
  update();
}

void MenuExPopup::mouseMoveEvent(QMouseEvent* event) {
  const int index = ItemAt(event->position().toPoint());
  SetHot(index);
  // Moving onto a plain row closes an open sub-menu. Moving over no row (index -1) leaves it open,
  // so the pointer can cross into it.
  if (index >= 0 && !items_[static_cast<std::size_t>(index)].children.empty()) {
    OpenSubMenu(index);
  } else if (index >= 0) {
    CloseSubMenu();
  }
}

void MenuExPopup::mousePressEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) {
    QWidget::mousePressEvent(event);  // outside: Qt closes the popup
    return;
  }
  pressed_ = ItemAt(event->position().toPoint());
  update();
}

void MenuExPopup::mouseReleaseEvent(QMouseEvent* event) {
  const int index = ItemAt(event->position().toPoint());
  const int pressed = pressed_;
  pressed_ = -1;
  update();
  // A row is activated only when the button is released over the same row it went down on.
  if (index >= 0 && index == pressed) Activate(index);
}

void MenuExPopup::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Down:
      // Down and Up wrap around. With nothing hot, Down picks the first row and Up the last.
      SetHot(count() == 0 ? -1 : (hot_ + 1) % count());
      break;
    case Qt::Key_Up:
      SetHot(count() == 0 ? -1 : (hot_ <= 0 ? count() - 1 : hot_ - 1));
      break;
    case Qt::Key_Right:
      if (hot_ >= 0 && !items_[static_cast<std::size_t>(hot_)].children.empty()) OpenSubMenu(hot_);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (hot_ >= 0) Activate(hot_);
      break;
    case Qt::Key_Left:
      if (parentMenu_) close();
      break;
    case Qt::Key_Escape:
      close();
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

void MenuExPopup::leaveEvent(QEvent*) {
  if (!subMenu_) SetHot(-1);
}

void MenuExPopup::Activate(int index) {
  const MenuNode& item = items_[static_cast<std::size_t>(index)];
  if (!item.children.empty()) {
    OpenSubMenu(index);
    return;
  }
  // Close first, so the owner may open the next menu from its handler.
  QPointer<QObject> owner = owner_;
  CloseAll();
  PostMessage(owner, MENUEX_ITEM_CHOSEN, 0, static_cast<qintptr>(item.id & 0xFFFF));
}

void MenuExPopup::OpenSubMenu(int index) {
  if (subMenu_ && subMenuIndex_ == index) return;
  CloseSubMenu();
  subMenuIndex_ = index;
  auto* sub = new MenuExPopup(owner_, look_, items_[static_cast<std::size_t>(index)].children, this);
  subMenu_ = sub;
  // When the sub-menu is deleted, this row loses its open state and is repainted.
  connect(sub, &QObject::destroyed, this, [this] {
    subMenuIndex_ = -1;
    update();
  });
  // The sub-menu's top-left corner sits just right of this row's right edge and one frame pixel
  // higher, so its first row lines up with this one. ShowAt then keeps it on screen.
  sub->ShowAt(mapToGlobal(ItemRect(index).topRight() + QPoint(kFrame + 1, -kFrame)));
}

void MenuExPopup::CloseSubMenu() {
  if (subMenu_) subMenu_->close();
  subMenuIndex_ = -1;
}

void MenuExPopup::CloseAll() {
  MenuExPopup* top = this;
  while (top->parentMenu_) top = top->parentMenu_;
  // Close from the innermost menu out, so every popup leaves Qt's popup stack.
  std::vector<QPointer<MenuExPopup>> chain;
  // The chain is collected by walking subMenu_ down from the top, then closed in reverse order. A
  // QPointer that has already become null is skipped.
  for (MenuExPopup* m = top; m; m = m->subMenu_) chain.emplace_back(m);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (*it) (*it)->close();
  }
}

}  // namespace orbeko::menuex
