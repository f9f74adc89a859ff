#pragma once

#include <QPixmap>
#include <QRect>
#include <array>
#include <string>

#include "controls/CPage.h"
#include "controls/SkinLayout.h"
#include "controls/SkinPicture.h"

namespace orbeko {

class CGDIBitmapBtn;

// The picture of the configured mouse beside the button settings, with a hot spot over each of its
// eight buttons (in button-index order: left, middle, right, forward, back, wheel forward, wheel
// backward, DPI) that lights up under the mouse and when pressed. The hot spots only show where a
// button is; clicking them does nothing.
class CMouseDlg final : public CPage {
  Q_OBJECT

 public:
  static constexpr int kButtonCount = skin::mousepage::kButtonCount;
  using Spots = std::array<QRect, kButtonCount>;

  // Loads the model's pictures from <skin root>/<deviceModel>.
  explicit CMouseDlg(const std::string& deviceModel, QWidget* parent = nullptr);

  // The hot spots of a model, in page coordinates; empty rectangles for a name that is not a model.
  static Spots HotSpots(const std::string& deviceModel);

  const std::array<CGDIBitmapBtn*, kButtonCount>& buttons() const { return buttons_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SkinPicture normal_, over_, down_;
  std::array<CGDIBitmapBtn*, kButtonCount> buttons_{};
};

}  // namespace orbeko
