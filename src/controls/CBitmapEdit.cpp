#include "controls/CBitmapEdit.h"

#include <QEvent>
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
  setFont(SkinFont(pixels, 500));
}

void CBitmapEdit::SetBackground(const QRect& rect, const SkinPicture& picture) {
  background_ = picture;
  backgroundRect_ = rect;
  backgroundPending_ = true;
  if (picture.isLoaded() || isVisible()) ApplyBackground();
}

void CBitmapEdit::ApplyBackground() {
  backgroundPending_ = false;
  const QPixmap cut = background_.Piece(backgroundRect_);
  QPalette pal = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setBrush(group, QPalette::Base, cut.isNull() ? QBrush(Qt::transparent) : QBrush(cut));
  }
  setPalette(pal);
}

bool CBitmapEdit::event(QEvent* event) {
  if (backgroundPending_ && (event->type() == QEvent::Polish || event->type() == QEvent::Show)) ApplyBackground();
  return QLineEdit::event(event);
}

}  // namespace orbeko
