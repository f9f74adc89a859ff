#include "controls/CBitmapEdit.h"

#include <QPainter>
#include <QPalette>

#include "controls/SkinResources.h"

namespace orbeko {

CBitmapEdit::CBitmapEdit(QWidget* parent, int fontHeight) : QLineEdit(parent), fontHeight_(fontHeight) {
  setMaxLength(kMaxLength);
  setFrame(false);
  setFocusPolicy(Qt::ClickFocus);
  setTextMargins(0, 0, 0, 0);
  SetFontHeight(fontHeight);
  QPalette pal = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Text, TextColor());
    pal.setColor(group, QPalette::Base, Qt::transparent);
  }
  setPalette(pal);
}

void CBitmapEdit::SetFontHeight(int pixels) {
  fontHeight_ = pixels;
  setFont(SkinFont(pixels, kFontWeight));
}

void CBitmapEdit::SetBackground(const QRect& rect, const SkinPicture& picture) {
  background_ = picture;
  backgroundRect_ = rect;
  cut_ = QPixmap();
  cutTaken_ = false;
  update();
}

void CBitmapEdit::paintEvent(QPaintEvent* event) {
  // Cut at the first paint, not before: the page under the field paints first and so has its picture
  // decoded by then, and a field on a page never shown never decodes it.
  if (!cutTaken_ && !backgroundRect_.isNull()) {
    cut_ = background_.Piece(backgroundRect_);
    cutTaken_ = true;
  }
  if (!cut_.isNull()) QPainter(this).drawPixmap(0, 0, cut_);
  QLineEdit::paintEvent(event);
}

}  // namespace orbeko
