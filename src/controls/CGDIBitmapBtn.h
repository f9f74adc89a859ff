#pragma once

#include <QAbstractButton>
#include <QRect>

#include <QColor>
#include <QPixmap>
#include <QString>
#include <array>
#include <utility>

#include "controls/SkinResources.h"

class QMouseEvent;

namespace orbeko {

// Hands a mouse move over a skinned control on to the control's parent, in the parent's coordinates,
// so a page sees the pointer move over its controls too (that is how pages show hover hints). Like its
// own moves, the parent receives them while it tracks the mouse (setMouseTracking).
void ForwardMouseMoveToParent(QWidget* control, const QMouseEvent* event);

// The skinned push button, check button, caption region and picture holder of every page. Its look is
// cut out of the window pictures it sits on: normal from normal, hover from over, pressed from down,
// disabled from normal. A click is the clicked() signal; it never takes the keyboard focus.
class CGDIBitmapBtn : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Look { kNormal, kHover, kPressed, kDisabled };

  explicit CGDIBitmapBtn(QWidget* parent = nullptr);

  // Cuts `rect` (parent coordinates) out of each window picture, each when that look is first shown;
  // a null source leaves its picture empty. Pages pass (normal, over, down, normal) of their triple.
  void SetPictures(const QRect& rect, const SkinPicture& normal, const SkinPicture& over, const SkinPicture& down,
                   const SkinPicture& disabled);
  // Places the button at `rect` and cuts its pictures out of the window's triple.
  void SetSkin(const QRect& rect, const SkinTriple& window);
  // Takes four ready pictures.
  void SetPictureHandles(const QPixmap& normal, const QPixmap& over, const QPixmap& down, const QPixmap& disabled);
  // The picture of a look, cut from its window picture now if it has not been yet.
  const QPixmap& Picture(Look look) const;

  // With the check style, the pressed look follows the selected state instead of the mouse button.
  void SetCheckStyle(bool on);
  void SetCheck(bool selected);
  bool GetCheck() const { return selected_; }
  void SetHoverEnabled(bool on);

  // The caption drawn over the picture (empty on most buttons).
  void SetText(const QString& text);
  QString GetText() const { return caption_; }
  void SetTextColors(const QColor& normal, const QColor& hover, const QColor& pressed);
  // Where the caption may go: this far from the left and right edges (8 and 5 unless set).
  void SetTextMargins(int left, int right) {
    textLeft_ = left;
    textRight_ = right;
    update();
  }
  // A caption that does not fit on one line even in the smallest size may break into as many lines as
  // the button is high before it is cut.
  void SetTextWrap(bool on) {
    textWrap_ = on;
    update();
  }
  // Whether the caption is cut with "…" to fit the button as it is now.
  bool IsCaptionCut() const;

  void SetUserValue(int value) { userValue_ = value; }
  int GetUserValue() const { return userValue_; }

  // Sets the tooltip text; with activate false the tooltip stays silent.
  void SetTooltip(const QString& text, bool activate = true);

  bool IsHovering() const { return hovering_; }
  // The picture the button shows now.
  Look CurrentLook() const;

  QSize sizeHint() const override;

  static QColor DefaultNormalText() { return QColor(189, 189, 200); }
  static QColor DefaultPressedText() { return QColor(38, 29, 5); }
  static QColor DisabledText() { return QColor(38, 42, 39); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool captionTip_ = false;  // the tooltip is the caption, set because it was cut
  void SetHovering(bool on);
  FittedText FitCaption() const;

  // Per look (in the order of Look): the window picture, and the piece cut from it once needed.
  struct Piece {
    Piece() = default;
    explicit Piece(SkinPicture from) : source(std::move(from)) {}
    SkinPicture source;
    mutable QPixmap cut;
    mutable bool done = false;
  };
  std::array<Piece, 4> pieces_;
  QRect sourceRect_;  // where the pieces lie in their window pictures; null: the pictures are whole
  bool checkStyle_ = false;
  bool selected_ = false;
  bool hoverEnabled_ = true;
  int textLeft_ = 8;
  int textRight_ = 5;
  bool textWrap_ = false;
  bool hovering_ = false;
  QString caption_;
  int userValue_ = 0;
  QColor normalText_ = DefaultNormalText();
  QColor hoverText_ = Qt::white;
  QColor pressedText_ = DefaultPressedText();
};

}  // namespace orbeko
