/*
 * A shared base for the assignment dialog's pages: it paints the normal picture of the page, or a
 * dark fill when there is none. AddButton gives each of the page's buttons its looks from the same
 * three pictures.
 */
#include "buttons/CSettingPage.h"

#include <QPainter>

#include "controls/CGDIBitmapBtn.h"

namespace orbeko {

CSettingPage::CSettingPage(const skin::Triple& pictures, QWidget* parent)
    : QWidget(parent), pictures_(SkinTriple::FromFiles(pictures)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(ToQSize(skin::settingpage::kSize));
}

CGDIBitmapBtn* CSettingPage::AddButton(const skin::Rect& rect, bool checkStyle) {
  auto* button = new CGDIBitmapBtn(this);
  button->SetSkin(ToQRect(rect), pictures_);
  button->SetCheckStyle(checkStyle);
  return button;
}

void CSettingPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (pictures_.isNull()) {
    painter.fillRect(rect(), QColor(0x0F, 0x0F, 0x0F));
  } else {
    painter.drawPixmap(0, 0, pictures_.normal.get());
  }
}

}  // namespace orbeko
