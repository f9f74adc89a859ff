/*
 * Builds a skinned popup menu from a list of items and separators stacked downward from
 * menu::kTop. Layout gives each entry its rectangle again whenever an entry is added or the width
 * changes, and sizes the popup to fit. DrawForeground and DrawImages paint those rectangles.
 * OnHover keeps the hot item's index in hot_, and OnRelease on that item sends the popup's
 * notification message with the item's command id. CMenuExA fills the list with the language names
 * and icons.
 */
#include "controls/CMenuEx.h"

#include <QPainter>
#include <algorithm>

#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"

namespace orbeko {

namespace menu = skin::menuex;

CMenuEx::CMenuEx() : width_(menu::kWidth) {}

void CMenuEx::SetWidth(int width) {
  // Narrower widths are raised to menu::kWidth, so Layout never puts an item's right edge left of
  // menu::kItemRight.
  width_ = std::max(width, menu::kWidth);
  Layout();
}

int CMenuEx::AddMenuItem(const QString& text, int iconResourceId, int commandId) {
  Item item;
  item.commandId = commandId;
  item.icon = LoadPngResource(iconResourceId);
  item.text = text;
  items_.push_back(std::move(item));
  Layout();
  // The count after appending, which is also the one-based position of the new entry.
  return static_cast<int>(items_.size());
}

int CMenuEx::AddSeparator() {
  Item item;
  item.separator = true;
  items_.push_back(std::move(item));
  Layout();
  return static_cast<int>(items_.size());
}

void CMenuEx::Layout() {
  // Extra width shifts every right edge by the same amount. SetWidth(kWidth + 30) ends each item
  // 30 pixels further right, and the left margins stay where they are.
  const int itemRight = menu::kItemRight + width_ - menu::kWidth;
  int y = menu::kTop;
  for (Item& item : items_) {
    if (item.separator) {
      // A separator is a one-pixel line two pixels below the top of its kSeparatorHeight band.
      item.rect = QRect(menu::kSeparatorLeft, y + 2, itemRight - menu::kSeparatorLeft, 1);
      y += menu::kSeparatorHeight;
    } else {
      item.rect = QRect(menu::kItemLeft, y, itemRight - menu::kItemLeft, menu::kItemHeight);
      y += menu::kItemHeight;
    }
  }
  // The height is the final y plus kBottom, so an empty menu is kTop + kBottom high.
  setFixedSize(width_, y + menu::kBottom);
}

void CMenuEx::DrawForeground(QPainter& painter, const QRect&) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.separator) {
      painter.fillRect(item.rect, FromColorRef(0xF5F5F5));
      continue;
    }
    const bool hot = static_cast<int>(i) == hot_;
    if (hot) painter.fillRect(item.rect, FromColorRef(0xD19300));
    painter.setPen(hot ? FromColorRef(0xF5F5F5) : FromColorRef(0x050505));
    // The text ends where the item's highlight ends, clear of the popup's frame.
    const QRect text(item.rect.left() + menu::kTextIndent, item.rect.top(), item.rect.width() - menu::kTextIndent,
                     item.rect.height());
    // A long name shrinks a little before it is cut.
    const FittedText fitted =
        FitText(item.text, text, Qt::AlignLeft | Qt::AlignVCenter, popupFont().pixelSize(), popupFont().weight());
    painter.setFont(fitted.font);
    painter.drawText(text, fitted.flags, fitted.shown);
  }
}

void CMenuEx::DrawImages(QPainter& painter, const QRect&) {
  for (const Item& item : items_) {
    if (item.separator || item.icon.isNull()) continue;
    // Icons are centred inside kIconColumn at the item's left and vertically in the item. A
    // 16-pixel icon in a 22-pixel column starts 3 pixels in.
    const int x = item.rect.left() + (menu::kIconColumn - item.icon.width()) / 2;
    const int y = item.rect.top() + (item.rect.height() - item.icon.height()) / 2;
    painter.drawImage(x, y, item.icon);
  }
}

bool CMenuEx::OnHover(int x, int y) {
  const QPoint p(x, y);
  if (hot_ >= 0 && items_[static_cast<std::size_t>(hot_)].rect.contains(p)) return false;
  const bool hadHot = hot_ >= 0;
  hot_ = -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].separator && items_[i].rect.contains(p)) {
      hot_ = static_cast<int>(i);
      return true;
    }
  }
  // Separators never become hot. The result is true whenever the hot item changed, including when
  // the highlight is lost.
  return hadHot;
}

bool CMenuEx::OnRelease(int x, int y) {
  if (hot_ < 0) return false;
  const Item& item = items_[static_cast<std::size_t>(hot_)];
  // Releasing off the hot item cancels the choice and clears the highlight instead of notifying.
  if (!item.rect.contains(QPoint(x, y))) {
    hot_ = -1;
    return true;
  }
  NotifyOwner(notifyMessage(), 0, item.commandId);
  return false;
}

CMenuExA::CMenuExA() {
  SetSkin(skin::language::kPopupSkin);
}

void CMenuExA::BuildContent() {
  // Command ids are the one-based language indexes, matching kNames[index - 1] and
  // IconResource(index).
  for (int index = 1; index <= skin::language::kCount; ++index) {
    AddMenuItem(QString::fromLatin1(skin::language::kNames[static_cast<std::size_t>(index - 1)]),
                skin::language::IconResource(index), index);
  }
}

CMenuExA* CMenuExA::Open(QWidget* owner, const QRect& button) {
  auto* popup = new CMenuExA;
  const int bottom = button.y() + button.height();
  const int left = button.x() + skin::language::kPopupLeftOffset;
  // QRect's two-point form is inclusive. For a button at (100, 500) sized 40 by 30, the popup's
  // bottom-right is (139, 529).
  const QRect rect(QPoint(left, bottom - skin::language::kPopupTopAboveBottom),
                   QPoint(button.x() + button.width() - 1, bottom - 1));
  if (popup->Create(owner, rect, kLanguageMessage) != 0) {
    delete popup;
    return nullptr;
  }
  return popup;
}

}  // namespace orbeko
