#pragma once

#include <QAbstractButton>
#include <QColor>

namespace orbeko {

// A flat colour swatch (the lighting page's colour preview): the same look in every state, hover
// tracking and mouse moves handed to the parent like the bitmap buttons.
class CColorBtn : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CColorBtn(QWidget* parent = nullptr);

  void SetColor(const QColor& color);
  QColor GetColor() const { return color_; }
  void SetTooltip(const QString& text, bool activate = true);
  bool IsHovering() const { return hovering_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QColor color_{Qt::white};
  bool hovering_ = false;
};

}  // namespace orbeko
