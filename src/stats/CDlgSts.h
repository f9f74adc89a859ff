#pragma once

#include <QPixmap>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/Statistics.h"
#include "controls/CPage.h"
#include "controls/SkinResources.h"
#include "platform/CursorSampler.h"
#include "platform/GridTimer.h"
#include "session/UsageCounters.h"

namespace orbeko {

class CGDIBitmapBtn;
class InputHooks;
class UserNotifier;

// The statistics page: the clicks, wheel notches and pointer travel counted from the input hooks,
// kept in Sts.cfg across runs, and the trophies they earn.
class CDlgSts final : public CPage {
  Q_OBJECT

 public:
  struct Context {
    UsageCounters& counters;  // the session's; the page shows them, counts into them and resets them
    UserNotifier& notifier;
    InputHooks* hooks = nullptr;
    // Where the pointer is read from; null: chosen for the hooks' backend.
    std::unique_ptr<CursorSource> cursor;
  };
  // The pointer is sampled this often while it moves, once more when it has stopped, never while it lies
  // still.
  static constexpr int kSampleIntervalMs = 500;
  // The distance is redrawn this often while it changes and the page is shown.
  static constexpr int kTravelRepaintMs = 5000;
  // Counts change all the time: written this often while they do, so a crash loses at most this much.
  static constexpr int kSaveIntervalMs = 60000;
  static constexpr int kNoLevel = 800;

  CDlgSts(Context context, QWidget* parent);
  ~CDlgSts() override;

  // Writes the counters, saying why when it cannot (reset, close, end of the session).
  void SaveStatistics();
  // Asks, then sets everything back to zero and saves.
  void OnReset();
  // The counters were set to zero from outside the page (orbeko-ctl stats --reset): trophies and numbers
  // start over on screen too.
  void ShowCountersReset();
  // One periodic save: only when something was counted since the last one; a lasting failure is told once.
  void SaveIfChanged();
  // The pointer moved: a sample is taken on the next tick.
  void OnPointerMotion();

  const StatisticsRecord& record() const;
  int trophyLevel() const { return trophyLevel_; }
  std::string Path() const;
  CGDIBitmapBtn* trophy(int i) const { return trophies_[static_cast<std::size_t>(i)]; }
  CGDIBitmapBtn* levelBar() const { return levelBar_; }
  CGDIBitmapBtn* levelPicture() const { return levelPicture_; }
  std::vector<int> HintsAt(const QPoint& point) const;
  // Each runs only after something changed; tests step their clocks.
  GridTimer& samplingTimer() { return sampleTimer_; }
  GridTimer& travelRepaintTimer() { return travelTimer_; }
  GridTimer& saveTimer() { return saveTimer_; }

 protected:
  bool event(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Raises the level to what the counts reach and shows it (picture, icons, bar).
  void RefreshLevel();
  void OnCursorSample();
  // Something was counted: the save and, for the distance, the repaint come on their next ticks.
  void OnCounted(bool travel);

  Context context_;
  int trophyLevel_ = 0;
  int shownLevel_ = kNoLevel;
  SkinTriple face_;
  CGDIBitmapBtn* levelPicture_ = nullptr;
  CGDIBitmapBtn* levelBar_ = nullptr;
  std::array<CGDIBitmapBtn*, skin::stspage::kTrophyCount> trophies_{};
  CGDIBitmapBtn* reset_ = nullptr;
  std::unique_ptr<CursorSampler> sampler_;
  GridTimer sampleTimer_;
  GridTimer travelTimer_;
  GridTimer saveTimer_;
  int motionListener_ = 0;
};

}  // namespace orbeko
