/*
 * Shows a QMenu with owner-drawn items and reports the command of the chosen one. Each action
 * carries an ItemData (icons and text) in data() and its command id in a property. A proxy style
 * fixes item sizes and removes the frame and margins, so the rectangles from actionGeometry fill
 * the menu edge to edge. Track runs exec and maps the result back to the id.
 */
#include "controls/CXPMenu.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>

#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"

// Lets ItemData be stored in an action's QVariant data by AppendItem and read back by paintEvent.
Q_DECLARE_METATYPE(orbeko::CXPMenu::ItemData)

namespace orbeko {

namespace xp = skin::xpmenu;

namespace {

// Gives every item the fixed item size and the menu no frame or margins.
class XPMenuStyle final : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (type == CT_MenuItem) {
      // 75 x 22, wider only where a text would otherwise be cut short.
      int width = xp::kItem.width;
      if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        // Measured in the font paintEvent draws with. For example, a 50-pixel text gives max(75,
        // 33 + 50 + 6) = 89.
        const int text = QFontMetrics(SkinFont(14, 500)).horizontalAdvance(item->text);
        width = std::max(width, xp::kTextLeft + text + 6);
      }
      return QSize(width, xp::kItem.height);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    // With no frame or margins, the menu is exactly as wide as its widest item.
    switch (metric) {
      case PM_MenuPanelWidth:
      case PM_MenuHMargin:
      case PM_MenuVMargin:
      case PM_MenuDesktopFrameWidth:
        return 0;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

}  // namespace

CXPMenu::CXPMenu(QWidget* parent) : QMenu(parent) {
  // Parented to the menu so it is deleted with it, since setStyle does not take ownership.
  auto* style = new XPMenuStyle;
  style->setParent(this);
  setStyle(style);
}

QAction* CXPMenu::AppendItem(int commandId, const QString& text, int normalIcon, int selectedIcon) {
  QAction* action = addAction(text);
  action->setData(QVariant::fromValue(ItemData{normalIcon, selectedIcon, text}));
  action->setProperty("commandId", commandId);
  return action;
}

int CXPMenu::CommandOf(const QAction* action) {
  // A null action (nothing chosen) and an action without the property both give 0.
  return action ? action->property("commandId").toInt() : 0;
}

int CXPMenu::Track(const QPoint& globalPos) {
  return CommandOf(exec(globalPos));
}

void CXPMenu::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(SkinFont(14, 500));
  for (QAction* action : actions()) {
    const QRect r = actionGeometry(action);
    if (r.isEmpty()) continue;
    const ItemData data = action->data().value<ItemData>();
    const bool selected = action == activeAction();
    if (selected) {
      painter.setPen(Qt::black);
      painter.setBrush(Qt::NoBrush);
      // A one-pixel pen also covers the right and bottom edge, so -1 keeps the frame inside r. The
      // fill then starts inside the frame.
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      painter.fillRect(r.adjusted(1, 1, -1, -1), QColor(177, 185, 207));
      painter.drawPixmap(r.topLeft() + QPoint(2, 2), LoadIconPixmap(data.selectedIcon));
      painter.setPen(QColor(0, 60, 145));
    } else {
      painter.fillRect(r, QColor(219, 216, 209));
      painter.drawPixmap(r.topLeft() + QPoint(3, 3), LoadIconPixmap(data.normalIcon));
      painter.setPen(Qt::black);
    }
    // The text area starts past the icon column at kTextLeft (33). The text is elided to that
    // width and centred in it.
    const QRect text = r.adjusted(xp::kTextLeft, 0, 0, 0);
    const QString shown = painter.fontMetrics().elidedText(data.text, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, shown);
  }
}

}  // namespace orbeko
