/*
 * Runs applies on a thread of its own. Each time the apply event is set, the thread clears it,
 * marks itself busy, runs the sequence on the profile and macro table it was given, keeps the
 * outcome under a mutex and reports it to the session's events. Stop wakes the thread through that
 * same event.
 */
#include "session/ApplyWorker.h"

#include "platform/ThreadName.h"
#include "session/SessionEvents.h"

namespace orbeko {

ApplyWorker::ApplyWorker(ApplySequence& sequence, const ProfileConfig& profile,
                         const std::array<std::int32_t, kButtonCount>& buttonMacroTable, ManualResetEvent& applyEvent,
                         SessionEvents& events, InterceptList* intercepts, Sleeper& sleeper)
    : sequence_(sequence),
      profile_(profile),
      macroTable_(buttonMacroTable),
      applyEvent_(applyEvent),
      events_(events),
      intercepts_(intercepts),
      sleeper_(sleeper) {}

ApplyWorker::~ApplyWorker() {
  Stop();
}

void ApplyWorker::Start() {
  if (!thread_.joinable())
    thread_ = std::thread([this] {
      NameThisThread("orbeko-apply");
      Body();
    });
}

void ApplyWorker::Stop() {
  // Cleared before the event is set, so the woken thread sees it at once and returns instead of
  // running another apply.
  run_ = 0;
  applyEvent_.Set();
  if (thread_.joinable()) thread_.join();
}

ApplySequence::Outcome ApplyWorker::lastOutcome() const {
  std::lock_guard lock(outcomeMutex_);
  return lastOutcome_;
}

void ApplyWorker::Body() {
  for (;;) {
    applyEvent_.Wait();
    if (run_ == 0) return;
    applyEvent_.Reset();
    idle = 0;
    sleeper_.Sleep(50);
    const ApplySequence::Outcome outcome = sequence_.Run(
        profile_, macroTable_, [this](int percent) { events_.ApplyProgress(percent); }, intercepts_);
    {
      std::lock_guard lock(outcomeMutex_);
      lastOutcome_ = outcome;
    }
    events_.ApplyFinished(outcome);
  }
}

}  // namespace orbeko
