/*
 * Builds and runs the lighting page, whose controls edit the lighting fields of the current
 * profile in memory. Each click handler writes to profiles_.current() and then calls
 * RefreshFromProfile, which re-derives check states, enabled states and the shown colour from the
 * profile. Slider moves arrive instead as posted messages in event(), which updates the profile
 * and the display piece by piece. Colours are 24-bit values with red in the low byte, then green,
 * then blue, and shown_ mirrors them as three components. Picking on the colour wheel reads the
 * page picture's own pixel under the cursor.
 */
#include "lighting/CDlgLEDSet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CBitmapEdit.h"
#include "controls/CColorBtn.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CPngHSliderBar.h"
#include "controls/WindowMessages.h"
#include "platform/PostMessage.h"

namespace orbeko {

namespace ledpage = skin::ledpage;

namespace {

constexpr int kSpeedMin = 1, kSpeedMax = 5;
constexpr int kBrightnessMin = 1, kBrightnessMax = 10;
constexpr int kComponentMax = 255;

// Tooltip keys of the mode buttons by mode 1..5, and their hints.
constexpr std::array<const char*, kLedModeCount> kModeKeys{"str_led_brealways", "str_led_norbre", "str_led_apmbre",
                                                           "str_ledspe", "str_led_off"};
// Hint numbers in the same mode order as kModeKeys.
constexpr std::array<int, kLedModeCount> kModeHints{31, 29, 27, 26, 28};
// The mode loops index these tables by mode - 1, so the modes must form an unbroken run of
// kLedModeCount values.
static_assert(ledpage::kModes.size() == kLedModeCount && kLedOff - kLedSteady + 1 == kLedModeCount);
constexpr int kHintSpeed = 79, kHintBrightness = 32, kHintBodyOn = 37, kHintBodyOff = 38, kHintCustom = 39,
              kHintPreview = 86;
// One hint per caption, by its index in captions_.
constexpr std::array<int, 6> kCaptionHints{78, 83, 84, 85, 87, 88};

// Packs with red lowest: r 0x12, g 0x34, b 0x56 gives 0x563412.
std::uint32_t ColorOf(const ledpage::Rgb& c) {
  return static_cast<std::uint32_t>(c.r) | (static_cast<std::uint32_t>(c.g) << 8) |
         (static_cast<std::uint32_t>(c.b) << 16);
}

QColor ToQColor(std::uint32_t colorRef) {
  // Masks off the top byte before converting, so only the 24 colour bits count.
  return FromColorRef(colorRef & 0xFFFFFF);
}

}  // namespace

CDlgLEDSet::CDlgLEDSet(ProfileState& profiles, const std::string& deviceModel, QWidget* parent)
    : CPage(parent), profiles_(profiles), chinese_(chineseUi.load() == 1) {
  // paintEvent draws the face picture itself, so Qt is told not to clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt sends mouseMoveEvent only while a button is held; the cursor and hints
  // need every move.
  setMouseTracking(true);
  const bool k42 = deviceModel == "K42";
  // Four faces exist, one for the K42 and one for other models, each in Chinese or English.
  // chinese_ is read only here, so a later language change keeps this layout.
  face_ = SkinTriple::FromFiles(k42 ? (chinese_ ? ledpage::kChineseK42 : ledpage::kEnglishK42)
                                    : (chinese_ ? ledpage::kChinese : ledpage::kEnglish));
  resize(ToQSize(ledpage::kSize));

  const auto button = [this](const skin::Rect& r) {
    auto* b = new CGDIBitmapBtn(this);
    b->SetSkin(ToQRect(r), face_);
    b->SetCheckStyle(true);
    return b;
  };
  const QString thumb = SkinPath(skin::slider::kThumb);
  // trackInset pulls the track's right end in from the background rect; speed and brightness pass
  // 0.
  const auto slider = [&](const skin::Rect& r, int id, int min, int max, int trackInset) {
    auto* bar = new CPngHSliderBar();
    bar->Create(thumb, r.left, r.top, r.right, r.bottom, this, id);
    bar->SetRange(min, max);
    bar->SetTrack(r.left, r.top, r.right - trackInset, r.bottom);
    bar->SetBackground(r.left, r.top, r.width(), r.height(), face_.normal);
    return bar;
  };

  for (int mode = kLedSteady; mode <= kLedOff; ++mode) {
    CGDIBitmapBtn* b = button(ledpage::kModes[static_cast<std::size_t>(mode - 1)].For(chinese_));
    // Each mode button carries its own mode value in the lambda.
    connect(b, &QAbstractButton::clicked, this, [this, mode] { OnModeClicked(static_cast<LedMode>(mode)); });
    modes_[static_cast<std::size_t>(mode - 1)] = b;
  }
  speed_ = slider(ledpage::kSpeedSlider.For(chinese_), ledpage::kSpeedSliderId, kSpeedMin, kSpeedMax, 0);
  brightness_ =
      slider(ledpage::kBrightnessSlider.For(chinese_), ledpage::kBrightnessSliderId, kBrightnessMin, kBrightnessMax, 0);
  bodyOn_ = button(ledpage::kBodyOn.For(chinese_));
  connect(bodyOn_, &QAbstractButton::clicked, this, [this] { OnBodyLight(true); });
  bodyOff_ = button(ledpage::kBodyOff.For(chinese_));
  connect(bodyOff_, &QAbstractButton::clicked, this, [this] { OnBodyLight(false); });
  // The K42 has no body light: its faces leave the row empty, and so does the page.
  bodyOn_->setVisible(!k42);
  bodyOff_->setVisible(!k42);
  preview_ = new CColorBtn(this);
  preview_->setGeometry(ToQRect(ledpage::kPreview.For(chinese_)));
  // Swatch i's click passes i to OnSwatchClicked, which indexes the swatch colour table with it.
  for (int i = 0; i < ledpage::kSwatchCount; ++i) {
    CGDIBitmapBtn* b = button(ledpage::SwatchRect(i, chinese_));
    connect(b, &QAbstractButton::clicked, this, [this, i] { OnSwatchClicked(i); });
    swatches_[static_cast<std::size_t>(i)] = b;
  }
  // Sliders 0, 1 and 2 are red, green and blue, matching the 8-bit shifts in event() and SetShown.
  for (std::size_t c = 0; c < 3; ++c) {
    rgbSliders_[c] = slider(ledpage::kColorSliders[c].For(chinese_), ledpage::kColorSliderIds[c], 0, kComponentMax,
                            ledpage::kColorTrackInset);
  }
  for (std::size_t c = 0; c < 3; ++c) {
    auto* field = new CBitmapEdit(this);
    field->setGeometry(ToQRect(ledpage::kColorFields[c]));
    field->SetBackground(ToQRect(ledpage::kColorFields[c]), face_.normal);
    // The fields only display shown_; typing and focus are turned off.
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignCenter);
    fields_[c] = field;
  }
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    captions_[i] = new CGDIBitmapBtn(this);
    captions_[i]->SetSkin(ToQRect(ledpage::kCaptions[i].For(chinese_)), face_);
    // Lowered to the bottom of the stacking order, so controls placed over the caption frames stay
    // on top.
    captions_[i]->lower();
  }
  // Both calls need every control built: the tooltips go onto the buttons, and the refresh sets
  // checks and positions.
  ApplyLanguage();
  RefreshFromProfile();
}

CDlgLEDSet::~CDlgLEDSet() = default;

void CDlgLEDSet::ApplyLanguage() {
  for (int mode = kLedSteady; mode <= kLedOff; ++mode) {
    modes_[static_cast<std::size_t>(mode - 1)]->SetTooltip(QString::fromStdString(UiTextOf(kModeKeys[mode - 1])));
  }
  bodyOn_->SetTooltip(QString::fromStdString(UiTextOf("str_led_body_on")));
  bodyOff_->SetTooltip(QString::fromStdString(UiTextOf("str_led_body_off")));
  preview_->SetTooltip(QString::fromStdString(UiTextOf("str_choose_color")));
}

void CDlgLEDSet::RefreshFromProfile() {
  ProfileConfig& p = profiles_.current();
  // A mode outside the known range leaves the mode checks and enabled states as they were.
  if (p.ledMode >= kLedSteady && p.ledMode <= kLedOff) {
    for (int mode = kLedSteady; mode <= kLedOff; ++mode)
      modes_[static_cast<std::size_t>(mode - 1)]->SetCheck(mode == p.ledMode);
    // Speed applies only to breathing and brightness only to steady; the colour controls work in
    // both steady and breathing.
    speed_->Enable(p.ledMode == kLedBreathing);
    brightness_->Enable(p.ledMode == kLedSteady);
    EnableColorControls(p.ledMode == kLedSteady || p.ledMode == kLedBreathing);
  }
  bodyOn_->SetCheck(p.bodyLight != 0);
  bodyOff_->SetCheck(p.bodyLight == 0);
  speed_->SetPos(p.breathingSpeed);
  brightness_->SetPos(p.ledBrightness);
  UnselectSwatches();
  if (p.ledCustomColor == 0) {
    // An out-of-range swatch index is written back to the profile as 0 before it indexes
    // swatches_.
    if (p.ledSwatchIndex < 0 || p.ledSwatchIndex >= ledpage::kSwatchCount) p.ledSwatchIndex = 0;
    swatches_[static_cast<std::size_t>(p.ledSwatchIndex)]->SetCheck(true);
    SetShown(p.ledColor);
  }
  // The preview always shows the stored colour, even while the colour controls are disabled.
  preview_->SetColor(ToQColor(p.ledColor));
  update();
}

void CDlgLEDSet::EnableColorControls(bool enable) {
  // Unchecks the swatches first; RefreshFromProfile re-checks the profile's swatch afterwards when
  // the colour came from one.
  UnselectSwatches();
  for (CGDIBitmapBtn* s : swatches_) s->setEnabled(enable);
  if (enable) {
    SetShown(profiles_.current().ledColor);
  } else {
    // The colour stays in the profile; the controls show nothing while the mode has no colour.
    shown_ = {0, 0, 0};
    for (CPngHSliderBar* s : rgbSliders_) s->SetPos(0);
  }
  for (CPngHSliderBar* s : rgbSliders_) s->Enable(enable);
  // colorPick_ gates both wheel picking and the crosshair cursor.
  colorPick_ = enable;
  WriteFields();
}

void CDlgLEDSet::SetShown(std::uint32_t color) {
  // Unpacks red from the low byte: 0x563412 shows as 18, 52, 86.
  shown_ = {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
            static_cast<int>((color >> 16) & 0xFF)};
  for (std::size_t c = 0; c < 3; ++c) rgbSliders_[c]->SetPos(shown_[c]);
}

void CDlgLEDSet::WriteFields() {
  for (std::size_t c = 0; c < 3; ++c) fields_[c]->setText(QString::number(shown_[c]));
}

void CDlgLEDSet::UnselectSwatches() {
  for (CGDIBitmapBtn* s : swatches_) s->SetCheck(false);
}

void CDlgLEDSet::OnModeClicked(LedMode mode) {
  profiles_.current().ledMode = mode;
  RefreshFromProfile();
}

void CDlgLEDSet::OnBodyLight(bool on) {
  profiles_.current().bodyLight = on ? 1 : 0;
  RefreshFromProfile();
}

void CDlgLEDSet::OnSwatchClicked(int index) {
  if (index < 0 || index >= ledpage::kSwatchCount) return;
  ProfileConfig& p = profiles_.current();
  p.ledColor = ColorOf(ledpage::kSwatches[static_cast<std::size_t>(index)]);
  p.ledSwatchIndex = index;
  p.ledCustomColor = 0;
  RefreshFromProfile();
}

bool CDlgLEDSet::InWheel(const QPoint& point) const {
  QPainterPath ellipse;
  ellipse.addEllipse(QRectF(ToQRect(ledpage::kWheel)));
  // Tests the pixel's centre, not its top-left corner, against the ellipse drawn inside the wheel
  // rect.
  return ellipse.contains(QPointF(point) + QPointF(0.5, 0.5));
}

bool CDlgLEDSet::PickFromWheel(const QPoint& point) {
  // Returns false, changing nothing, when picking is off or the point lies outside the wheel.
  if (!colorPick_ || !InWheel(point)) return false;
  ProfileConfig& p = profiles_.current();
  // A wheel pick is a custom colour, so RefreshFromProfile no longer checks a swatch.
  p.ledCustomColor = 1;
  setCursor(Qt::CrossCursor);
  // Whatever the page shows there is the colour: the wheel is part of the page picture.
  if (faceImage_.isNull()) faceImage_ = face_.normal.get().toImage();
  // A face image that could not be made gives black.
  const QColor picked = faceImage_.isNull() ? QColor(Qt::black) : faceImage_.pixelColor(point);
  p.ledColor = static_cast<std::uint32_t>(picked.red()) | (static_cast<std::uint32_t>(picked.green()) << 8) |
               (static_cast<std::uint32_t>(picked.blue()) << 16);
  SetShown(p.ledColor);
  preview_->SetColor(ToQColor(p.ledColor));
  WriteFields();
  UnselectSwatches();
  return true;
}

void CDlgLEDSet::UpdateCursor(const QPoint& point) {
  if (colorPick_ && InWheel(point)) {
    setCursor(Qt::CrossCursor);
  } else {
    unsetCursor();
  }
}

bool CDlgLEDSet::event(QEvent* event) {
  if (const PostedMessage* m = AsPostedMessage(event)) {
    // Every posted message is consumed here, but only slider changes act on it; wParam carries the
    // position and lParam the slider id.
    if (m->message() != msg::kSliderChanged) return true;
    const int value = static_cast<int>(m->wParam());
    const int id = static_cast<int>(m->lParam());
    ProfileConfig& p = profiles_.current();
    for (std::size_t c = 0; c < 3; ++c) {
      if (id != ledpage::kColorSliderIds[c]) continue;
      shown_[c] = value;
      // Slider c owns bits 8c to 8c+7: moving green (c = 1) to 200 turns 0x563412 into 0x56C812.
      const int shift = static_cast<int>(8 * c);
      p.ledColor = (p.ledColor & ~(0xFFu << shift)) | ((static_cast<std::uint32_t>(value) & 0xFF) << shift);
      p.ledColor &= 0xFFFFFF;
      preview_->SetColor(ToQColor(p.ledColor));
      // Any colour slider change makes the colour custom and drops the swatch selection.
      p.ledCustomColor = 1;
      WriteFields();
      UnselectSwatches();
    }
    // Brightness and speed are stored as the raw slider position, within the ranges set at
    // creation.
    if (id == ledpage::kBrightnessSliderId) p.ledBrightness = value;
    if (id == ledpage::kSpeedSliderId) p.breathingSpeed = value;
    return true;
  }
  return CPage::event(event);
}

// Hints come back in the order tested, and several can match where widget rects overlap.
std::vector<int> CDlgLEDSet::HintsAt(const QPoint& point) const {
  std::vector<int> hints;
  const auto test = [&](const QWidget* w, int hint) {
    // Each rect is grown by one pixel on every side. Hidden widgets give no hint, such as the
    // body-light buttons on a K42.
    if (w->isVisible() && w->geometry().adjusted(-1, -1, 1, 1).contains(point)) hints.push_back(hint);
  };
  const auto testMode = [&](LedMode mode) { test(modes_[mode - 1], kModeHints[mode - 1]); };
  testMode(kLedSpectrum);
  testMode(kLedApmBreathing);
  testMode(kLedOff);
  testMode(kLedBreathing);
  test(speed_, kHintSpeed);
  testMode(kLedSteady);
  test(brightness_, kHintBrightness);
  test(bodyOn_, kHintBodyOn);
  test(bodyOff_, kHintBodyOff);
  for (const CPngHSliderBar* s : rgbSliders_) test(s, kHintCustom);
  // The first four captions are tested before the preview and the last two after it, keeping that
  // order in the result.
  for (std::size_t i = 0; i < 4; ++i) test(captions_[i], kCaptionHints[i]);
  test(preview_, kHintPreview);
  test(captions_[4], kCaptionHints[4]);
  test(captions_[5], kCaptionHints[5]);
  return hints;
}

void CDlgLEDSet::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  // The cursor is set before the hints are posted.
  UpdateCursor(point);
  PostHints(HintsAt(point));
  CPage::mouseMoveEvent(event);
}

void CDlgLEDSet::mousePressEvent(QMouseEvent* event) {
  // Only the left button picks, but every press still reaches the base page.
  if (event->button() == Qt::LeftButton) PickFromWheel(event->position().toPoint());
  CPage::mousePressEvent(event);
}

void CDlgLEDSet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintFace(painter, face_.normal);
}

}  // namespace orbeko
