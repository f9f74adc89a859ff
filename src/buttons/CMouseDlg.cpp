#include "buttons/CMouseDlg.h"

#include <QPainter>

#include "controls/CGDIBitmapBtn.h"
#include "controls/SkinResources.h"

namespace orbeko {

namespace mousepage = skin::mousepage;

CMouseDlg::CMouseDlg(const std::string& deviceModel, QWidget* parent) : CPage(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  const QString folder = QString::fromStdString(deviceModel) + QLatin1Char('/');
  normal_ = SkinPicture::FromPath(SkinPath(folder + QString::fromLatin1(mousepage::kPictures.normal)));
  over_ = SkinPicture::FromPath(SkinPath(folder + QString::fromLatin1(mousepage::kPictures.over)));
  down_ = SkinPicture::FromPath(SkinPath(folder + QString::fromLatin1(mousepage::kPictures.down)));
  // The picture's size from its header: it is decoded when the page first paints.
  const QSize size = normal_.size();
  resize(size.isValid() ? size : ToQSize(mousepage::kSize));
  // Until the main window puts the page at its place: at the parent's right edge, vertically centred.
  if (parent) move(parent->width() - width(), (parent->height() - height()) / 2);

  const Spots spots = HotSpots(deviceModel);
  for (int i = 0; i < kButtonCount; ++i) {
    auto* button = new CGDIBitmapBtn(this);
    button->setGeometry(spots[i]);
    button->SetPictures(spots[i], normal_, over_, down_, normal_);
    // An unknown model has no hot spots, so nothing may light up anywhere.
    button->setVisible(!spots[i].isEmpty());
    buttons_[i] = button;
  }
}

CMouseDlg::Spots CMouseDlg::HotSpots(const std::string& deviceModel) {
  Spots spots{};
  for (const mousepage::ModelHotSpots& entry : mousepage::kModels) {
    if (deviceModel != entry.model) continue;
    for (int i = 0; i < kButtonCount; ++i) spots[i] = ToQRect(entry.spots[i]);
  }
  return spots;
}

void CMouseDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (normal_.isNull()) {
    painter.fillRect(rect(), QColor(0x12, 0x14, 0x17));
  } else {
    painter.drawPixmap(0, 0, normal_.get());
  }
}

}  // namespace orbeko
