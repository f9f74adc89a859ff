#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

#include "platform/CursorSampler.h"

namespace orbeko {

// A timer for work worth doing only after something happened (the pointer moved, a count changed): Arm()
// starts it, once, for the next tick of a repeating timer started at the last Restart(), so the work runs
// where that timer's would have and sees what it would have seen; while nothing happens nothing runs.
// Lives on the user-interface thread.
class GridTimer {
 public:
  using Clock = SampleGrid::Clock;

  GridTimer(std::chrono::milliseconds interval, std::function<void()> onTick)
      : grid_(interval), onTick_(std::move(onTick)) {
    timer_.setSingleShot(true);
    // A coarse timer may fire a little early, before the tick it stands for.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { onTick_(); });
    grid_.Restart(now_());
  }

  // The ticks count from now; a pending tick is dropped.
  void Restart() {
    timer_.stop();
    grid_.Restart(now_());
  }
  // Runs the work at the next tick, unless it is already due.
  void Arm() {
    if (timer_.isActive()) return;
    const Clock::time_point now = now_();
    due_ = grid_.NextTick(now);
    timer_.start(std::chrono::ceil<std::chrono::milliseconds>(due_ - now));
  }
  void Stop() { timer_.stop(); }
  bool isActive() const { return timer_.isActive(); }

  // For tests that step time themselves: the clock the ticks are reckoned by, when the pending tick is
  // due, and that tick run now.
  void SetClock(std::function<Clock::time_point()> now) {
    now_ = std::move(now);
    grid_.Restart(now_());
  }
  Clock::time_point due() const { return due_; }
  void FireDue() {
    if (!timer_.isActive()) return;
    timer_.stop();
    onTick_();
  }

 private:
  SampleGrid grid_;
  std::function<void()> onTick_;
  std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
  QTimer timer_;
  Clock::time_point due_{};
};

}  // namespace orbeko
