#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "config/InterceptList.h"
#include "config/ProfileConfig.h"
#include "device/ApplySequence.h"
#include "platform/ManualResetEvent.h"
#include "platform/Sleeper.h"

namespace orbeko {

class SessionEvents;

// The apply thread of the running program: waits for the apply event, runs the sequence on the current
// profile and reports progress and outcome to the session's events.
class ApplyWorker {
 public:
  // `profile` and `buttonMacroTable` are read while the receiver keeps its pages idle (the progress window).
  ApplyWorker(ApplySequence& sequence, const ProfileConfig& profile,
              const std::array<std::int32_t, kButtonCount>& buttonMacroTable, ManualResetEvent& applyEvent,
              SessionEvents& events, InterceptList* intercepts, Sleeper& sleeper);
  ~ApplyWorker();
  ApplyWorker(const ApplyWorker&) = delete;
  ApplyWorker& operator=(const ApplyWorker&) = delete;

  void Start();
  // Clears the run flag, wakes the thread and joins it.
  void Stop();
  // 1 while no write runs; the worker clears it when it takes a request, the receiver sets it back.
  std::atomic<int> idle{1};
  // The outcome of the last run.
  ApplySequence::Outcome lastOutcome() const;

 private:
  void Body();

  ApplySequence& sequence_;
  const ProfileConfig& profile_;
  const std::array<std::int32_t, kButtonCount>& macroTable_;
  ManualResetEvent& applyEvent_;
  SessionEvents& events_;
  InterceptList* intercepts_;
  Sleeper& sleeper_;
  std::atomic<int> run_{1};
  mutable std::mutex outcomeMutex_;
  ApplySequence::Outcome lastOutcome_;
  std::thread thread_;
};

}  // namespace orbeko
