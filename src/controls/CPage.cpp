/*
 * Paints a page's face, or a plain dark fill while the picture is null, and posts each hover hint
 * to the top-level window as its own show-hint message.
 */
#include "controls/CPage.h"

#include <QPainter>

#include "controls/WindowMessages.h"
#include "platform/PostMessage.h"

namespace orbeko {

void CPage::PaintFace(QPainter& painter, const QPixmap& face) const {
  if (face.isNull()) {
    painter.fillRect(rect(), QColor(0x12, 0x14, 0x17));
  } else {
    painter.drawPixmap(0, 0, face);
  }
}

void CPage::PostHints(const std::vector<int>& hints) const {
  for (int hint : hints) PostMessage(window(), msg::kShowHint, 0, hint);
}

}  // namespace orbeko
