#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace orbeko {

// A horizontal level bar drawn from two pictures: the background stretched over the bar and the left
// part of the fill picture up to the position. Unless read-only, the user can drag it; releasing the
// button over it posts kReleasedMessage (position, control id) to the owner.
class CPngHProgressBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kReleasedMessage = 0x450;

  CPngHProgressBar();

  // Becomes a visible child of `owner` at the rectangle (owner coordinates), range 0..10, position 0.
  void Create(int left, int top, int right, int bottom, QWidget* owner, int id);
  // Cuts both pictures at the rectangle (x, y, width, height).
  void SetImages(int x, int y, int width, int height, const QImage& background, const QImage& fill);
  void SetRange(int min, int max);
  // A position outside the range sets the minimum; the bar repaints at once.
  void SetPos(int value);
  int GetPos() const { return pos_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  int id() const { return id_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int PositionAt(const QMouseEvent* event) const;

  QWidget* owner_ = nullptr;
  int id_ = 0;
  QImage background_, fill_;
  int min_ = 0, max_ = 10, pos_ = 0;
  bool readOnly_ = false;
  bool mouseEnabled_ = true;
  bool dragging_ = false;
};

}  // namespace orbeko
