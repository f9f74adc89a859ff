/*
 * Draws texts through FitText and records each one that had to be cut, together with its
 * rectangle. A tooltip event over such a rectangle then shows the whole text. The records last
 * until Clear.
 */
#include "controls/ElidedTextTips.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidget>

#include "controls/SkinResources.h"

namespace orbeko {

bool ElidedTextTips::Draw(QPainter& painter, const QRect& rect, const QString& text, int flags, int pixelHeight,
                          int weight) {
  const FittedText fitted = FitText(text, rect, flags | Qt::AlignVCenter | Qt::TextSingleLine, pixelHeight, weight);
  painter.setFont(fitted.font);
  painter.drawText(rect, fitted.flags, fitted.shown);
  if (!fitted.cut) return false;
  cut_.emplace_back(rect, text);
  return true;
}

bool ElidedTextTips::HandleToolTip(QWidget* widget, QEvent* event) const {
  if (event->type() != QEvent::ToolTip) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  // The first recorded rectangle under the cursor wins. Passing it to showText hides the tip once
  // the cursor leaves it.
  for (const auto& [rect, text] : cut_) {
    if (rect.contains(help->pos())) {
      QToolTip::showText(help->globalPos(), text, widget, rect);
      return true;
    }
  }
  return false;
}

bool ElidedTextTips::IsCut(const QString& text) const {
  for (const auto& entry : cut_) {
    if (entry.second == text) return true;
  }
  return false;
}

}  // namespace orbeko
