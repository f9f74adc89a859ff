#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QPolygon>
#include <QRegion>

#include <array>
#include <utility>

#include "controls/SkinPicture.h"

namespace orbeko {

// A button of any shape (the main window's tabs, profile and apply buttons): its shape is a region of
// its parent, its pictures are pictures of the whole parent window, and its click is reported when
// the left button goes down (clicked()), once, and only inside the shape.
class CIrrButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Look { kNormal, kHover, kPressed, kDisabled };

  explicit CIrrButton(QWidget* parent = nullptr);

  // Four numbered bitmaps, each a picture of the whole parent window.
  void SetPictureResources(int normalId, int pressedId, int hoverId, int disabledId);
  void SetPictures(const SkinPicture& normal, const SkinPicture& pressed, const SkinPicture& hover,
                   const SkinPicture& disabled);

  // Places the button over `region` (parent client coordinates): its bounding box becomes the
  // button's rectangle and the offset into the window pictures, the region its shape, the box centre
  // the centre of its caption.
  void CreateInRegion(const QString& text, const QRegion& region, QWidget* parent);
  void CreateInRegion(const QString& text, const QPolygon& polygon, QWidget* parent);

  void SetCheckStyle(bool on);
  void SetSelected(bool on);
  bool IsSelected() const { return selected_; }
  void SetTextColors(const QColor& normal, const QColor& hover, const QColor& pressed);

  // Whether a point in the button's own coordinates belongs to the button.
  bool HitTest(const QPoint& point) const;
  bool IsHovering() const { return hovering_; }
  Look CurrentLook() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void Press(QMouseEvent* event);
  // Not held, and hovered only when the pointer is over the shape now.
  void TakeLookFromPointer();
  void SetHovering(bool on);

  // Per look (in the order of Look): the window picture and the piece of it under the button.
  struct Piece {
    Piece() = default;
    explicit Piece(SkinPicture from) : source(std::move(from)) {}
    SkinPicture source;
    QRect rect;
    QPixmap cut;
  };
  std::array<Piece, 4> pieces_;
  QRegion shape_;         // in the button's own coordinates
  QPoint sourceOffset_;   // top-left of the button in the parent (and in the window pictures)
  QPoint captionCentre_;  // in parent coordinates
  bool checkStyle_ = false;
  bool selected_ = false;
  bool hovering_ = false;
  bool held_ = false;
  QColor normalText_{189, 189, 200};
  QColor hoverText_{Qt::white};
  QColor pressedText_{38, 29, 5};
};

}  // namespace orbeko
