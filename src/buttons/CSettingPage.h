#pragma once

#include <QWidget>

#include "controls/SkinLayout.h"
#include "controls/SkinResources.h"

namespace orbeko {

class CGDIBitmapBtn;

// What the four pages of the assignment dialog share: a child of the dialog's page area that paints
// its normal picture as its whole background and gives its buttons their looks from its three pictures.
class CSettingPage : public QWidget {
  Q_OBJECT

 public:
  CSettingPage(const skin::Triple& pictures, QWidget* parent);

  const SkinTriple& pictures() const { return pictures_; }

 protected:
  // A skinned button of the page at `rect`, check-style when asked.
  CGDIBitmapBtn* AddButton(const skin::Rect& rect, bool checkStyle);
  void paintEvent(QPaintEvent* event) override;

 private:
  SkinTriple pictures_;
};

}  // namespace orbeko
