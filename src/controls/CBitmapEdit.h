#pragma once

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QRect>

#include "controls/SkinPicture.h"

namespace orbeko {

// An edit field without a frame whose background is cut out of the page picture under it, so the
// field looks like part of the page. Text colour RGB(88, 95, 103), at most 256 characters.
class CBitmapEdit : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 256;
  static constexpr int kFontWeight = 500;  // a little heavier than the texts around it

  explicit CBitmapEdit(QWidget* parent = nullptr, int fontHeight = 12);

  // Cuts `rect` (page coordinates) out of the page picture as the field's background, when the field
  // is first painted (a field on a page not shown yet leaves the page picture undecoded).
  void SetBackground(const QRect& rect, const SkinPicture& picture);
  void SetFontHeight(int pixels);
  int fontHeight() const { return fontHeight_; }

  static QColor TextColor() { return QColor(88, 95, 103); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int fontHeight_;
  SkinPicture background_;
  QRect backgroundRect_;
  QPixmap cut_;
  bool cutTaken_ = false;
};

}  // namespace orbeko
