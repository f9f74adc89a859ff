#include "session/ProfileSwitcher.h"

#include <utility>

namespace orbeko {

ProfileSwitcher::ProfileSwitcher(const SwitcherHost& host, std::function<void(int slot)> onSwitch)
    : host_(host), onSwitch_(std::move(onSwitch)) {}

void ProfileSwitcher::OnRulesChanged(const ProgramRules& rules) {
  rules_ = rules;
  // The rules take effect with the next focus change: switching the feature on in the rules window must
  // not switch the profile shown around the user. Off drops what waits.
  if (!rules_.enabled()) {
    settling_.reset();
    due_.reset();
  }
}

void ProfileSwitcher::OnFocus(const FocusedProgram& focused, Clock::time_point now) {
  if (!rules_.enabled()) return;
  if (host_.IsOwnWindow(focused)) {
    // Passing through our window on the way back is no stay elsewhere.
    settling_.reset();
    return;
  }
  settling_ = focused;
  settlesAt_ = now + kSettleTime;
  due_.reset();
}

void ProfileSwitcher::OnTick(Clock::time_point now) {
  if (settling_ && now >= settlesAt_) {
    due_ = std::move(settling_);
    settling_.reset();
  }
  TrySwitch();
}

std::optional<ProfileSwitcher::Clock::time_point> ProfileSwitcher::NextDeadline() const {
  if (!settling_) return std::nullopt;
  return settlesAt_;
}

void ProfileSwitcher::TrySwitch() {
  if (!due_ || !rules_.enabled()) return;
  if (host_.ApplyRunning() || host_.WindowHasUnappliedChanges() || !host_.MousePresent()) return;
  const int slot = rules_.SlotFor(*due_);
  due_.reset();
  if (slot != host_.CurrentSlot() && onSwitch_) onSwitch_(slot);
}

}  // namespace orbeko
