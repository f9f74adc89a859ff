/*
 * Runs the button settings page: DPI level buttons, pointer-speed and sensor-height sliders, the
 * precision check, report-rate buttons, the wheel's lines-or-screen choice with its count box, and
 * one tab per mouse button. Every control writes straight into the current profile of
 * context_.profiles, and RefreshFromProfile pushes that profile back into the controls. A tab
 * click runs the assignment dialog, then CheckAssignment and StoreAssignment. Two timers share the
 * page: one lights the picture buttons of mouse_ under the pointer while the page is shown in the
 * active window, and the other puts the count box's text in range after edits.
 */
#include "buttons/CDlgMainSet.h"

#include <QCursor>
#include <QDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QWindow>

#include "buttons/AssignmentRules.h"
#include "buttons/CMouseDlg.h"
#include "buttons/CSettingDlg.h"
#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CBitmapEdit.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CIrrButton.h"
#include "controls/CPngHSliderBar.h"
#include "controls/WindowMessages.h"
#include "platform/PostMessage.h"
#include "platform/UserNotifier.h"
#include "session/InputHooks.h"

namespace orbeko {

namespace mainset = skin::mainset;

namespace {

// These are the slider ranges, and they are also the values written into the profile.
constexpr int kSpeedMin = 1, kSpeedMax = 20;
constexpr int kHeightMin = 1, kHeightMax = 30;
// The tab part that lights the mouse picture: the tab without its slanted ends.
constexpr int kHighlightInset = 17;
constexpr int kLinesBoxFontHeight = 12;
// Rate button i stands for kReportIntervals[i], so rates_ and the interval table share their
// indices.
constexpr int kRateButtons = static_cast<int>(kReportIntervals.size());

// Reports per second of report-rate button i, the figure its picture shows.
constexpr int RateOfButton(int i) {
  return ReportsPerSecond(kReportIntervals[static_cast<std::size_t>(i)]);
}

// These two arrays run parallel to captions_. Index i gives caption i its hint and its text key,
// and paintEvent draws that text at CaptionWords(i).
constexpr std::array<int, 6> kCaptionHints{CDlgMainSet::kHintDpiCaption,    CDlgMainSet::kHintSpeed,
                                           CDlgMainSet::kHintSensorCaption, CDlgMainSet::kHintRateCaption,
                                           CDlgMainSet::kHintWheelCaption,  CDlgMainSet::kHintButtons};
constexpr std::array<const char*, 6> kCaptionKeys{"str_dpi_setting", "str_mouseSpeed",     "str_sensor",
                                                  "str_usbrate",     "str_windows_scroll", "str_mouse_key"};

QString Text(const char* key) {
  return QString::fromStdString(UiTextOf(key));
}

}  // namespace

// BuildControls must run before ApplySkin, because ApplySkin places and skins the controls it
// created. The highlight timer reads the global cursor and whether the window is active each time
// it fires. The lines timer normalizes the box only while the lines choice is checked.
CDlgMainSet::CDlgMainSet(Context context, QWidget* parent)
    : CPage(parent),
      context_(std::move(context)),
      highlightTimer_(std::chrono::milliseconds(kHighlightIntervalMs),
                      [this] { UpdateMouseHighlight(QCursor::pos(), window() && window()->isActiveWindow()); }),
      linesTimer_(std::chrono::milliseconds(kLinesCheckIntervalMs), [this] {
        if (linesChoice_->GetCheck()) NormalizeScrollLines();
      }) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  resize(ToQSize(mainset::kSize));
  BuildControls();
  ApplySkin();
  SetTooltips();

  connect(linesBox_, &QLineEdit::textChanged, this, &CDlgMainSet::OnLinesBoxEdited);
  // A cursor move also counts as an edit, because LinesBoxAsChecked requires the cursor at the end
  // of the text.
  connect(linesBox_, &QLineEdit::cursorPositionChanged, this, &CDlgMainSet::OnLinesBoxEdited);
  // Starts the lines check here only if the choice is already checked. Otherwise
  // RefreshFromProfile or OnLinesChoice turns it on later.
  if (linesChoice_->GetCheck()) SetLinesEnabled(true);
  // The listener captures this, so the destructor removes it before the page goes away.
  if (context_.hooks) motionListener_ = context_.hooks->AddMotionListener([this] { OnPointerMotion(); });
}

CDlgMainSet::~CDlgMainSet() {
  if (context_.hooks && motionListener_) context_.hooks->RemoveMotionListener(motionListener_);
}

void CDlgMainSet::showEvent(QShowEvent* event) {
  // The mouse picture only follows the pointer while the page is shown in the active window: no
  // wake-ups behind other pages, behind other programs' windows or in the tray.
  if (QWidget* top = window(); top && top != this && watchedWindow_ != top) {
    top->installEventFilter(this);
    watchedWindow_ = top;
  }
  // The pointer over the window is seen there even where no one else reports motion.
  if (QWindow* handle = window() ? window()->windowHandle() : nullptr; handle && watchedHandle_ != handle) {
    handle->installEventFilter(this);
    watchedHandle_ = handle;
  }
  // Takes a snapshot of the active state. From here on, eventFilter keeps windowActive_ current.
  windowActive_ = window() && window()->isActiveWindow();
  if (windowActive_) {
    highlightTimer_.Restart();
    highlightTimer_.Arm();
  }
  CPage::showEvent(event);
}

void CDlgMainSet::hideEvent(QHideEvent* event) {
  // While the page is hidden, the timer is stopped. Only showEvent or a later activation starts it
  // again.
  highlightTimer_.Stop();
  CPage::hideEvent(event);
}

void CDlgMainSet::OnPointerMotion() {
  // Motion while the page is hidden or the window is inactive does nothing, so no timer work
  // happens there.
  if (isVisible() && windowActive_) highlightTimer_.Arm();
}

bool CDlgMainSet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedHandle_) {
    const QEvent::Type type = event->type();
    // Events on the native handle only report motion. They are still passed on to the base class.
    if (type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::Leave) OnPointerMotion();
    return CPage::eventFilter(watched, event);
  }
  if (watched == window() && event->type() == QEvent::WindowActivate) {
    windowActive_ = true;
    if (isVisible()) {
      highlightTimer_.Restart();
      highlightTimer_.Arm();
    }
  }
  // Moved under a still pointer, the tabs may come to lie under it or away from it.
  if (watched == window() && event->type() == QEvent::Move) OnPointerMotion();
  if (watched == window() && event->type() == QEvent::WindowDeactivate) {
    // While the window is inactive the picture lights nothing up, so the highlight goes with the focus.
    windowActive_ = false;
    highlightTimer_.Stop();
    if (mouse_) {
      // Every picture button is unlit on deactivation, since UpdateMouseHighlight will not run
      // again until the window is active.
      for (CGDIBitmapBtn* button : mouse_->buttons()) button->SetCheck(false);
    }
  }
  return CPage::eventFilter(watched, event);
}

void CDlgMainSet::BuildControls() {
  auto checkButton = [this] {
    auto* b = new CGDIBitmapBtn(this);
    b->SetCheckStyle(true);
    return b;
  };
  for (int i = 0; i < kDpiStepCount; ++i) {
    CGDIBitmapBtn* b = checkButton();
    // Each DPI button carries its step value. Its index i is captured so the click updates
    // dpiChecks_[i].
    b->SetUserValue(kDpiSteps[static_cast<std::size_t>(i)]);
    connect(b, &QAbstractButton::clicked, this, [this, i] { OnDpiClicked(i); });
    dpi_[static_cast<std::size_t>(i)] = b;
  }

  const QString thumb = SkinPath(skin::slider::kThumb);
  auto slider = [&](const skin::Rect& r, int id, int min, int max) {
    auto* bar = new CPngHSliderBar();
    bar->Create(thumb, r.left, r.top, r.right, r.bottom, this, id);
    bar->SetRange(min, max);
    // The track ends kSliderTrackInset pixels before the slider's right edge.
    bar->SetTrack(r.left, r.top, r.right - mainset::kSliderTrackInset, r.bottom);
    return bar;
  };
  speed_ = slider(mainset::kSpeedSlider, mainset::kSpeedSliderId, kSpeedMin, kSpeedMax);
  height_ = slider(mainset::kHeightSlider, mainset::kHeightSliderId, kHeightMin, kHeightMax);

  precision_ = checkButton();
  connect(precision_, &QAbstractButton::clicked, this, &CDlgMainSet::OnPrecisionClicked);
  for (int i = 0; i < kRateButtons; ++i) {
    CGDIBitmapBtn* b = checkButton();
    b->SetUserValue(RateOfButton(i));
    connect(b, &QAbstractButton::clicked, this, [this, i] { OnRateClicked(i); });
    rates_[static_cast<std::size_t>(i)] = b;
  }
  linesChoice_ = checkButton();
  connect(linesChoice_, &QAbstractButton::clicked, this, &CDlgMainSet::OnLinesChoice);
  screenChoice_ = checkButton();
  connect(screenChoice_, &QAbstractButton::clicked, this, &CDlgMainSet::OnScreenChoice);

  // The field is made in the page's font: in the default one, it would lay its text out once in a font
  // that is never shown (the first field of the window pays for loading that font before it can show).
  setFont(SkinFont(kLinesBoxFontHeight, CBitmapEdit::kFontWeight));
  linesBox_ = new CBitmapEdit(this, kLinesBoxFontHeight);
  linesBox_->setAlignment(Qt::AlignCenter);
  // Only digits are accepted, and empty text is allowed. NormalizeScrollLinesText turns empty text
  // into 1 and strips leading zeros.
  linesBox_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), linesBox_));
  linesUp_ = new CGDIBitmapBtn(this);
  connect(linesUp_, &QAbstractButton::clicked, this, [this] { OnLinesStep(+1); });
  linesDown_ = new CGDIBitmapBtn(this);
  connect(linesDown_, &QAbstractButton::clicked, this, [this] { OnLinesStep(-1); });

  // The captions have no look of their own (the page writes them over its face); they only show hints.
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    captions_[i] = new CGDIBitmapBtn(this);
    captions_[i]->setGeometry(ToQRect(mainset::kCaptions[i]));
  }

  for (int i = 0; i < mainset::kTabCount; ++i) {
    auto* tab = new CIrrButton(this);
    tab->CreateInRegion(QString(), ToQPolygon(mainset::kTabs[static_cast<std::size_t>(i)]), this);
    tab->SetCheckStyle(true);
    // Clicking tab i opens the assignment dialog for button i. The tab's selected state later
    // shows whether that button differs from its factory function.
    connect(tab, &QAbstractButton::clicked, this, [this, i] { OpenAssignment(i); });
    tabs_[static_cast<std::size_t>(i)] = tab;
  }
}

void CDlgMainSet::ApplySkin() {
  // Records which face is loaded, so ApplyLanguage reloads the skin only when the language has
  // actually switched.
  chineseFace_ = chineseUi.load() == 1;
  const skin::ResourceTriple& ids = chineseFace_ ? mainset::kChineseFace : mainset::kEnglishFace;
  face_ = SkinTriple::FromResources(ids);

  for (int i = 0; i < kDpiStepCount; ++i) {
    dpi_[static_cast<std::size_t>(i)]->SetSkin(ToQRect(mainset::kDpiButtons[static_cast<std::size_t>(i)]), face_);
  }
  for (CPngHSliderBar* bar : {speed_, height_}) {
    const QRect r = bar->geometry();
    // A slider's background is cut from the pressed face at the slider's own geometry, which
    // Create set in BuildControls.
    bar->SetBackground(r.x(), r.y(), r.width(), r.height(), face_.down);
  }
  precision_->SetSkin(ToQRect(mainset::kPrecision), face_);
  for (int i = 0; i < kRateButtons; ++i)
    rates_[static_cast<std::size_t>(i)]->SetSkin(ToQRect(mainset::kRates[static_cast<std::size_t>(i)]), face_);
  // The lines controls sit at different places on the Chinese and English faces.
  linesChoice_->SetSkin(ToQRect(mainset::kLinesChoice.For(chineseFace_)), face_);
  screenChoice_->SetSkin(ToQRect(mainset::kScreenChoice.For(chineseFace_)), face_);
  const QRect box = ToQRect(mainset::kLinesBox.For(chineseFace_));
  linesBox_->setGeometry(box);
  linesBox_->SetBackground(box, face_.normal);
  linesUp_->SetSkin(ToQRect(mainset::kLinesUp.For(chineseFace_)), face_);
  linesDown_->SetSkin(ToQRect(mainset::kLinesDown.For(chineseFace_)), face_);
  for (CIrrButton* tab : tabs_) {
    tab->SetPictures(face_.normal, face_.down, face_.over, face_.normal);
  }
  update();
}

void CDlgMainSet::SetTooltips() {
  for (CGDIBitmapBtn* b : dpi_) b->SetTooltip(Text("str_dpiwant"));
  speed_->setToolTip(Text("str_mouseSpeed"));
  height_->setToolTip(Text("str_sheight"));
  precision_->SetTooltip(Text("str_improveAccuracy"));
  for (CGDIBitmapBtn* b : rates_) b->SetTooltip(Text("str_rollingrate"));
  linesChoice_->SetTooltip(Text("str_rollerColumn"));
  screenChoice_->SetTooltip(Text("str_rollerScreen"));
  for (std::size_t i = 0; i < captions_.size(); ++i) captions_[i]->SetTooltip(Text(kCaptionKeys[i]), false);
}

void CDlgMainSet::ApplyLanguage() {
  // Reskins only on a language change. Tooltips are rebuilt every time because their text is
  // looked up by key.
  if ((chineseUi.load() == 1) != chineseFace_) ApplySkin();
  SetTooltips();
  update();  // the captions
}

void CDlgMainSet::RefreshFromProfile() {
  const ProfileConfig& p = context_.profiles.current();
  // Only values among the list's first five entries check a DPI button.
  dpiChecks_ = DpiChecksOf(p.dpiLevels);
  for (int i = 0; i < kDpiStepCount; ++i)
    dpi_[static_cast<std::size_t>(i)]->SetCheck(dpiChecks_[static_cast<std::size_t>(i)]);
  speed_->SetPos(p.pointerSpeed);
  height_->SetPos(p.sensorHeight);
  precision_->SetCheck(p.enhancePointerPrecision == 1);
  // An interval that is not offered gives rate 0, so no rate button is checked. Example: interval
  // 8 gives 125, which checks the 125 button.
  const int rate = RateOfReportInterval(p.reportRate);
  for (int i = 0; i < kRateButtons; ++i) rates_[static_cast<std::size_t>(i)]->SetCheck(RateOfButton(i) == rate);
  // The screen-per-notch value keeps lineCount_ at 1. A later switch back to lines therefore
  // writes 1 into the profile.
  if (p.wheelScrollLines == kScreenPerNotch) {
    screenChoice_->SetCheck(true);
    linesChoice_->SetCheck(false);
    SetLinesEnabled(false);
    lineCount_ = 1;
  } else {
    linesChoice_->SetCheck(true);
    screenChoice_->SetCheck(false);
    SetLinesEnabled(true);
    lineCount_ = p.wheelScrollLines;
  }
  for (int i = 0; i < mainset::kTabCount; ++i) RefreshTab(i);
  linesBox_->setText(QString::number(lineCount_));
  OnLinesBoxEdited();  // also when the text stayed: the count may be out of range
}

void CDlgMainSet::NormalizeScrollLines() {
  // Setting normalizing_ stops the setText and cursor calls below from re-arming the timer through
  // OnLinesBoxEdited.
  normalizing_ = true;
  const ScrollLinesText normal = NormalizeScrollLinesText(linesBox_->text().toStdString());
  // Text that is already normal is not set again, so no change signal is sent for it.
  if (linesBox_->text() != QString::fromStdString(normal.text)) linesBox_->setText(QString::fromStdString(normal.text));
  lineCount_ = normal.lines;
  context_.profiles.current().wheelScrollLines = normal.lines;
  // The cursor goes to the end so that LinesBoxAsChecked holds afterwards.
  linesBox_->setCursorPosition(static_cast<int>(linesBox_->text().size()));
  normalizing_ = false;
}

void CDlgMainSet::OnDpiClicked(int index) {
  // Every button is then redrawn from dpiChecks_. This undoes a refused click, such as a sixth
  // level or removing the last one.
  ClickDpiLevel(dpiChecks_, index);
  for (int i = 0; i < kDpiStepCount; ++i)
    dpi_[static_cast<std::size_t>(i)]->SetCheck(dpiChecks_[static_cast<std::size_t>(i)]);
  WriteDpiList(dpiChecks_, context_.profiles.current().dpiLevels);
}

void CDlgMainSet::OnPrecisionClicked() {
  precision_->SetCheck(!precision_->GetCheck());
  context_.profiles.current().enhancePointerPrecision = precision_->GetCheck() ? 1 : 0;
}

void CDlgMainSet::OnRateClicked(int index) {
  // The rate buttons act as one radio group. Example: the 1000 button stores interval 1.
  for (int i = 0; i < kRateButtons; ++i) rates_[static_cast<std::size_t>(i)]->SetCheck(i == index);
  context_.profiles.current().reportRate = ReportIntervalOfRate(RateOfButton(index));
}

void CDlgMainSet::OnLinesChoice() {
  linesChoice_->SetCheck(true);
  screenChoice_->SetCheck(false);
  SetLinesEnabled(true);
  // Restores the count kept while the screen choice was on.
  context_.profiles.current().wheelScrollLines = lineCount_;
  OnLinesBoxEdited();  // for what was typed into the box while the choice was off
}

void CDlgMainSet::OnScreenChoice() {
  screenChoice_->SetCheck(true);
  linesChoice_->SetCheck(false);
  SetLinesEnabled(false);
  // Writes the screen-per-notch value but leaves lineCount_ as it was, for a later OnLinesChoice.
  context_.profiles.current().wheelScrollLines = kScreenPerNotch;
}

void CDlgMainSet::OnLinesStep(int delta) {
  // The count is clamped. Example: at 30, the up button stays at 30.
  SetLineCount(std::clamp(lineCount_ + delta, kMinScrollLines, kMaxScrollLines));
}

void CDlgMainSet::SetLineCount(int lines) {
  lineCount_ = lines;
  context_.profiles.current().wheelScrollLines = lines;
  linesBox_->setText(QString::number(lines));
}

void CDlgMainSet::SetLinesEnabled(bool on) {
  linesBox_->setEnabled(on);
  linesUp_->setEnabled(on);
  linesDown_->setEnabled(on);
  // The controls are enabled or disabled on every call. The lines timer is restarted or stopped
  // only when the state actually changes.
  if (on == linesCheckOn_) return;
  linesCheckOn_ = on;
  if (on) {
    // What the box holds is looked at once the caller has set it (OnLinesBoxEdited).
    linesTimer_.Restart();
  } else {
    linesTimer_.Stop();
  }
}

void CDlgMainSet::OnLinesBoxEdited() {
  // The timer is armed only while the lines choice is on, outside normalization, and when
  // something is left to fix. Example: "05" normalizes to "5", so the timer is armed and
  // NormalizeScrollLines later writes "5".
  if (linesCheckOn_ && !normalizing_ && !LinesBoxAsChecked()) linesTimer_.Arm();
}

bool CDlgMainSet::LinesBoxAsChecked() const {
  const ScrollLinesText normal = NormalizeScrollLinesText(linesBox_->text().toStdString());
  // All four must hold: the text is normal, lineCount_ and the profile both equal its value, and
  // the cursor sits at the end.
  return linesBox_->text() == QString::fromStdString(normal.text) && lineCount_ == normal.lines &&
         context_.profiles.current().wheelScrollLines == normal.lines &&
         linesBox_->cursorPosition() == linesBox_->text().size();
}

void CDlgMainSet::RefreshTab(int index) {
  tabs_[static_cast<std::size_t>(index)]->SetSelected(IsChangedFromFactory(context_.profiles.current(), index));
}

void CDlgMainSet::OpenAssignment(int index) {
  if (index < 0 || index >= mainset::kTabCount) return;
  openButton_ = index;
  ProfileConfig& profile = context_.profiles.current();
  // Retranslating first lets the dialog see the name in the interface language.
  RetranslateBasicName(profile.buttons[index]);
  const QString current = QString::fromStdString(DisplayNameOf(profile.buttons[index]));
  int answer = QDialog::Rejected;
  AssignmentResult result;
  {
    CSettingDlg dialog(index, current, context_.macros, context_.hooks, this);
    answer = runDialog_ ? runDialog_(dialog) : dialog.exec();
    result = dialog.assignment();
  }
  if (answer == QDialog::Accepted) {
    const AssignmentRefusal refusal = CheckAssignment(profile, index, result, context_.deviceModel);
    if (refusal == AssignmentRefusal::kNone) {
      StoreAssignment(profile, context_.profiles.buttonMacroTable(), index, result, context_.macros);
    } else {
      context_.notifier.ShowInfoBox(RefusalText(refusal, context_.deviceModel), false);
    }
  }
  // The tab is refreshed after any outcome. openButton_ names the button only while its dialog
  // runs.
  RefreshTab(index);
  openButton_ = -1;
}

void CDlgMainSet::UpdateMouseHighlight(const QPoint& globalCursor, bool mainWindowActive) {
  if (!mouse_ || !isVisible()) return;
  for (int i = 0; i < mainset::kTabCount && i < static_cast<int>(mouse_->buttons().size()); ++i) {
    const CIrrButton* tab = tabs_[static_cast<std::size_t>(i)];
    QRect area(tab->mapToGlobal(QPoint(0, 0)), tab->size());
    // Narrows each tab by 17 px on both sides. Example: a tab 100 px wide at global x 200 spans
    // 200..299 and lights only for 217..282.
    area.adjust(kHighlightInset, 0, -kHighlightInset, 0);
    CGDIBitmapBtn* picture = mouse_->buttons()[static_cast<std::size_t>(i)];
    if (area.contains(globalCursor)) {
      // Inside a tab, the picture is lit only while the window is active and never cleared there.
      // Leaving the tab is what clears it.
      if (mainWindowActive) picture->SetCheck(true);
    } else {
      picture->SetCheck(false);
    }
  }
}

std::vector<int> CDlgMainSet::HintsAt(const QPoint& point) const {
  std::vector<int> hints;
  auto test = [&](const QRect& r, int hint) {
    // Each rectangle is grown by one pixel on every side. Where rectangles overlap, several hints
    // are returned in test order.
    if (r.adjusted(-1, -1, 1, 1).contains(point)) hints.push_back(hint);
  };
  for (const CGDIBitmapBtn* b : dpi_) test(b->geometry(), kHintDpi);
  test(speed_->geometry(), kHintSpeed);
  test(precision_->geometry(), kHintPrecision);
  test(height_->geometry(), kHintSensor);
  for (const CGDIBitmapBtn* b : rates_) test(b->geometry(), kHintRate);
  test(linesChoice_->geometry(), kHintLines);
  test(screenChoice_->geometry(), kHintScreen);
  for (std::size_t i = 0; i < captions_.size(); ++i) test(captions_[i]->geometry(), kCaptionHints[i]);
  for (const CIrrButton* tab : tabs_) test(tab->geometry(), kHintButtons);
  return hints;
}

bool CDlgMainSet::event(QEvent* event) {
  // Tooltips over the drawn captions come first, before any other handling.
  if (captionTips_.HandleToolTip(this, event)) return true;
  if (const PostedMessage* m = AsPostedMessage(event)) {
    if (m->message() == CPngHSliderBar::kChangedMessage) {
      const int value = static_cast<int>(m->wParam());
      if (m->lParam() == mainset::kSpeedSliderId) context_.profiles.current().pointerSpeed = value;
      if (m->lParam() == mainset::kHeightSliderId) context_.profiles.current().sensorHeight = value;
    }
    // Every posted message is consumed. For a slider message, wParam carries the new value and
    // lParam the slider's id.
    return true;
  }
  return CPage::event(event);
}

void CDlgMainSet::mouseMoveEvent(QMouseEvent* event) {
  // Because the page has mouse tracking, hints follow the pointer even without a button held.
  PostHints(HintsAt(event->position().toPoint()));
  CPage::mouseMoveEvent(event);
}

void CDlgMainSet::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintFace(painter, face_.normal);
  // The section captions in the interface language, after the accent bars of the face.
  captionTips_.Clear();
  painter.setPen(FromColorRef(mainset::kCaptionColor));
  for (std::size_t i = 0; i < kCaptionKeys.size(); ++i) {
    captionTips_.Draw(painter, ToQRect(mainset::CaptionWords(i)), Text(kCaptionKeys[i]), Qt::AlignLeft,
                      mainset::kCaptionPixelHeight, QFont::Bold);
  }
}

}  // namespace orbeko
