#pragma once

#include <QRect>
#include <QString>
#include <utility>
#include <vector>

class QEvent;
class QPainter;
class QWidget;

namespace orbeko {

// Texts a widget draws into fixed rectangles of its face. One that does not fit even in the smallest
// font is cut with "…", and the widget shows the whole text as a tooltip over it, so a long translation
// is never lost. Start each paint with Clear(), draw with Draw(), and pass tooltip events to
// HandleToolTip().
class ElidedTextTips {
 public:
  void Clear() { cut_.clear(); }
  // Draws `text` in `rect` with the painter's font shrunk down to the smallest skin size as needed
  // (from `pixelHeight`), then cut; true when it had to be cut. With Qt::TextWordWrap in `flags` a
  // text may take more lines before it is cut (FitText).
  bool Draw(QPainter& painter, const QRect& rect, const QString& text, int flags, int pixelHeight, int weight);
  // For the widget's event(): shows the whole text of a cut one under the cursor, hides the tip
  // elsewhere. true when the event was a tooltip event over a cut text.
  bool HandleToolTip(QWidget* widget, QEvent* event) const;
  bool IsCut(const QString& text) const;

 private:
  std::vector<std::pair<QRect, QString>> cut_;
};

}  // namespace orbeko
