#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "controls/SkinPicture.h"

namespace orbeko {

class CPngHSliderBar;

// The thumb of a CPngHSliderBar: a PNG picture the user drags along the bar. Its shape is the picture
// without the pixels of its top-left pixel's colour, so the corners around a round knob stay clear.
class CPngHSlider : public QWidget {
  Q_OBJECT

 public:
  CPngHSlider(CPngHSliderBar* bar, int id);

  // Loads the thumb picture; a picture that cannot be loaded leaves the thumb without size.
  bool LoadImage(const QString& path);
  // The x range and bottom line of the thumb inside the bar.
  void SetTrack(int left, int right, int bottom);
  void SetRange(int min, int max);
  void SetLimits(int lower, int upper);
  // Moves the thumb to a value; a value outside the range counts as the minimum.
  void SetPos(int value);
  int GetPos() const { return value_; }
  void SetDisabled(bool disabled) { disabled_ = disabled; }
  void SetMouseEnabled(bool on) { mouseEnabled_ = on; }

  QSize imageSize() const { return image_.size(); }
  int minimum() const { return min_; }
  int maximum() const { return max_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  CPngHSliderBar* bar_;
  int id_;
  QImage image_;
  int trackLeft_ = 0, trackRight_ = 0, bottom_ = 0;
  int min_ = 0, max_ = 10, lower_ = 0, upper_ = 10;
  int value_ = 0;
  bool dragging_ = false;
  QPoint pressPoint_;
  bool mouseEnabled_ = true;
  bool disabled_ = false;
};

// A horizontal slider: a face cut from the owner's own picture (so the track looks see-through) and
// a PNG thumb. Every change made with the mouse posts kChangedMessage (value, control id) to the owner.
class CPngHSliderBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::uint32_t kChangedMessage = 0x800;

  CPngHSliderBar();

  // Becomes a visible child of `owner` at the rectangle (owner coordinates), with the thumb picture
  // at `thumbImagePath`, at value 1 of the range 0..10; owners call SetRange right after.
  void Create(const QString& thumbImagePath, int left, int top, int right, int bottom, QWidget* owner, int id);
  // The track in owner coordinates (the bar's rectangle less the thumb's width on the right).
  void SetTrack(int left, int top, int right, int bottom);
  void SetRange(int min, int max);
  // Cuts the rectangle (owner coordinates) out of the owner's picture as the bar's face.
  void SetBackground(int x, int y, int width, int height, const SkinPicture& picture);
  void SetPos(int value);
  int GetPos() const;
  // With false, clicks on the bar and drags of the thumb are ignored.
  void Enable(bool enabled);

  int id() const { return id_; }
  CPngHSlider* thumb() const { return thumb_; }

  // The value of a click at owner x `p` on a track from `left` to `right` with the range lo..hi,
  // including the corrections that let the last value of short ranges be reached.
  static int ValueFromClick(int p, int left, int right, int lo, int hi);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* owner_ = nullptr;
  int id_ = 0;
  int trackLeft_ = 0, trackTop_ = 0, trackRight_ = 0, trackBottom_ = 0;
  int min_ = 0, max_ = 10;
  SkinPicture background_;  // the owner's picture; its part backgroundRect_ is cut at the first paint
  QRect backgroundRect_;
  QPixmap backgroundPiece_;
  bool backgroundCut_ = false;
  CPngHSlider* thumb_ = nullptr;
  bool disabled_ = false;
};

}  // namespace orbeko
