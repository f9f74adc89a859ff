/*
 * Shows the session's usage counters, the trophy level reached and the pointer travel. Mouse
 * events arrive as posted messages handled in event. Pointer motion from the hooks arms a sample
 * timer, whose sample adds the travel measured by a CursorSampler. Every count arms a save timer,
 * and counted travel arms a repaint of the travel number while the page is visible. The counters
 * live in the session, so a reset here changes what every later save writes.
 */
#include "stats/CDlgSts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/WindowMessages.h"
#include "platform/CursorSampler.h"
#include "platform/FileUtil.h"
#include "platform/PostMessage.h"
#include "platform/TextUtil.h"
#include "platform/UserNotifier.h"
#include "session/InputHooks.h"

namespace orbeko {

namespace stspage = skin::stspage;

namespace {

constexpr int kHintLevel = 57, kHintReset = 58;

}  // namespace

CDlgSts::CDlgSts(Context context, QWidget* parent)
    : CPage(parent),
      context_(std::move(context)),
      sampleTimer_(std::chrono::milliseconds(kSampleIntervalMs), [this] { OnCursorSample(); }),
      travelTimer_(std::chrono::milliseconds(kTravelRepaintMs), [this] { update(ToQRect(stspage::kTravelNumber)); }),
      saveTimer_(std::chrono::milliseconds(kSaveIntervalMs), [this] { SaveIfChanged(); }) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  // Reading the file only on first use lets a page made again keep the counts already held in
  // memory.
  if (!context_.counters.loaded()) context_.counters.Load();
  face_ = SkinTriple::FromFiles(stspage::kPictures);
  resize(ToQSize(stspage::kSize));

  levelPicture_ = new CGDIBitmapBtn(this);
  levelPicture_->setGeometry(ToQRect(stspage::kLevelPicture));
  levelPicture_->SetPictures(ToQRect(stspage::kLevelPicture), face_.normal, face_.down, face_.down, face_.normal);
  levelPicture_->SetCheckStyle(true);
  levelPicture_->SetCheck(true);
  levelPicture_->SetTooltip(QString::fromStdString(UiTextOf("str_cups")));
  levelBar_ = new CGDIBitmapBtn(this);
  levelBar_->SetSkin(ToQRect(stspage::kLevelBarStart), face_);
  levelBar_->SetCheckStyle(true);
  levelBar_->SetCheck(true);
  // One checkable icon per trophy; RefreshLevel sets which ones are checked.
  for (int i = 0; i < stspage::kTrophyCount; ++i) {
    auto* icon = new CGDIBitmapBtn(this);
    const QRect r = ToQRect(stspage::TrophyRect(i));
    icon->setGeometry(r);
    icon->SetPictures(r, face_.normal, face_.down, face_.down, face_.normal);
    icon->SetCheckStyle(true);
    trophies_[static_cast<std::size_t>(i)] = icon;
  }
  reset_ = new CGDIBitmapBtn(this);
  reset_->SetSkin(ToQRect(stspage::kReset), face_);
  reset_->SetTooltip(QString::fromStdString(UiTextOf("str_resetSts")));
  connect(reset_, &QAbstractButton::clicked, this, &CDlgSts::OnReset);
  RefreshLevel();

  // A cursor source given in the context takes precedence. Otherwise one is chosen by the
  // backend's name; without hooks that name is "none" and the travel reader returns 0.
  std::unique_ptr<CursorSource> cursor = std::move(context_.cursor);
  if (!cursor) {
    InputHooks* hooks = context_.hooks;
    cursor = ChooseCursorSource(hooks ? hooks->backendName() : "none",
                                [hooks] { return hooks ? hooks->PointerTravel() : 0; });
  }
  sampler_ = std::make_unique<CursorSampler>(std::move(cursor));
  // The starting point, read once the window is up (the first read may open a display connection).
  QTimer::singleShot(0, this, [this] { sampler_->Sample(); });
  // Listener ids start at 1, so a nonzero motionListener_ means one was added; the destructor
  // relies on this.
  if (context_.hooks) motionListener_ = context_.hooks->AddMotionListener([this] { OnPointerMotion(); });
}

void CDlgSts::OnPointerMotion() {
  // Motion only arms the timer; the travel is measured when it fires.
  sampleTimer_.Arm();
}

void CDlgSts::OnCounted(bool travel) {
  saveTimer_.Arm();
  // Hidden, nothing shows the distance; showing paints it whole.
  if (travel && isVisible()) travelTimer_.Arm();
}

void CDlgSts::showEvent(QShowEvent* event) {
  // The travel repaint timer runs only between show and hide.
  travelTimer_.Restart();
  CPage::showEvent(event);
}

void CDlgSts::hideEvent(QHideEvent* event) {
  travelTimer_.Stop();
  CPage::hideEvent(event);
}

CDlgSts::~CDlgSts() {
  // The listener captures this, so it is removed before the page goes; a full save follows.
  if (context_.hooks && motionListener_) context_.hooks->RemoveMotionListener(motionListener_);
  SaveStatistics();
}

std::string CDlgSts::Path() const {
  return context_.counters.path();
}

const StatisticsRecord& CDlgSts::record() const {
  return context_.counters.record();
}

void CDlgSts::SaveStatistics() {
  context_.counters.Save();
}

void CDlgSts::SaveIfChanged() {
  context_.counters.SaveIfChanged();
}

void CDlgSts::OnReset() {
  const char* question = BuiltInText("Do you want to reset trophy data ?", "确定要重置奖杯和统计数据么？");
  // The reset happens only when ShowInfoBox answers 1.
  if (context_.notifier.ShowInfoBox(question, true) != 1) return;
  context_.counters.Reset();
  ShowCountersReset();
}

void CDlgSts::ShowCountersReset() {
  // Zeroing is needed because RefreshLevel keeps the larger of the current level and the record's
  // level. kNoLevel forces the pictures to be drawn again.
  trophyLevel_ = 0;
  shownLevel_ = kNoLevel;
  RefreshLevel();
  update();
}

void CDlgSts::RefreshLevel() {
  // The level never drops until a reset: with level 3 shown and a record worth 2, it stays 3.
  trophyLevel_ = std::max(trophyLevel_, TrophyLevelOf(record()));
  if (trophyLevel_ != shownLevel_) {
    const QPixmap picture = LoadSkinPixmap(QString::fromLatin1(stspage::kLevelPictureFormat).arg(trophyLevel_));
    if (!picture.isNull()) levelPicture_->SetPictureHandles(picture, picture, picture, picture);
    // Trophies 0 up to the level are checked.
    for (int i = 0; i < stspage::kTrophyCount; ++i) trophies_[static_cast<std::size_t>(i)]->SetCheck(i <= trophyLevel_);
    shownLevel_ = trophyLevel_;
    update();
  }
  // Level 2 of 8 trophies fills 3/8 of kLevelBarFull, rounded down. Any level from kTrophyCount -
  // 1 up fills the whole bar.
  const int width = std::min(trophyLevel_ + 1, stspage::kTrophyCount) * stspage::kLevelBarFull / stspage::kTrophyCount;
  const QRect bar(stspage::kLevelBarLeft, stspage::kLevelBarTop, width,
                  stspage::kLevelBarBottom - stspage::kLevelBarTop);
  // The geometry and pictures are reset only when the width changes, not on every count.
  if (levelBar_->geometry() != bar) {
    levelBar_->setGeometry(bar);
    levelBar_->SetPictures(bar, face_.normal, face_.over, face_.down, face_.normal);
  }
}

void CDlgSts::OnCursorSample() {
  const std::uint32_t moved = sampler_->Sample();
  if (moved == 0) return;
  context_.counters.AddTravel(moved);
  OnCounted(true);
}

bool CDlgSts::event(QEvent* event) {
  if (const PostedMessage* m = AsPostedMessage(event)) {
    // Every posted message is consumed here. Only one that Count accepts repaints the numbers
    // column and arms the save.
    if (m->message() == msg::kStatsMouseEvent && context_.counters.Count(static_cast<std::uint32_t>(m->wParam()))) {
      RefreshLevel();
      update(ToQRect(stspage::kNumbersColumn));
      OnCounted(false);
    }
    return true;
  }
  return CPage::event(event);
}

std::vector<int> CDlgSts::HintsAt(const QPoint& point) const {
  std::vector<int> hints;
  // Each hit rectangle is widened by one pixel on every side; both hints can apply at once.
  if (levelPicture_->geometry().adjusted(-1, -1, 1, 1).contains(point)) hints.push_back(kHintLevel);
  if (reset_->geometry().adjusted(-1, -1, 1, 1).contains(point)) hints.push_back(kHintReset);
  return hints;
}

void CDlgSts::mouseMoveEvent(QMouseEvent* event) {
  PostHints(HintsAt(event->position().toPoint()));
  CPage::mouseMoveEvent(event);
}

void CDlgSts::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintFace(painter, face_.normal);
  // A chineseUi value of 1 selects the other column bounds.
  const bool chineseSkin = chineseUi.load() == 1;
  const StatisticsRecord& record_ = record();
  // The array order is rows 0 to 6; row 7 is the travel.
  const std::uint32_t values[] = {record_.leftPresses,  record_.middlePresses, record_.rightPresses,  record_.Clicks(),
                                  record_.wheelForward, record_.wheelBackward, record_.WheelNotches()};
  painter.setFont(SkinFont(14, 300));
  painter.setPen(FromColorRef(stspage::kNumberColor));
  const auto draw = [&](int row, int left, int right, const QString& text) {
    const QRect r(left, stspage::kRows[static_cast<std::size_t>(row)][0], right - left,
                  stspage::kRows[static_cast<std::size_t>(row)][1] - stspage::kRows[static_cast<std::size_t>(row)][0]);
    // Text too wide for its row is elided on the right.
    painter.drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text, Qt::ElideRight, r.width()));
  };
  const int left = chineseSkin ? stspage::kNumbersLeftZh : stspage::kNumbersLeft;
  const int right = chineseSkin ? stspage::kNumbersRightZh : stspage::kNumbersRight;
  for (int row = 0; row < 7; ++row) draw(row, left, right, QString::number(values[row]));
  draw(7, chineseSkin ? stspage::kTravelLeftZh : stspage::kNumbersLeft,
       chineseSkin ? stspage::kTravelRightZh : stspage::kNumbersRight,
       QString::fromStdString(TravelText(record_.travel)));
}

}  // namespace orbeko
