#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "config/ProgramRules.h"
#include "platform/FocusSource.h"

namespace orbeko {

// What the switcher asks the program about, at the moment it decides.
class SwitcherHost {
 public:
  virtual ~SwitcherHost() = default;
  virtual int CurrentSlot() const = 0;  // 0..4
  virtual bool MousePresent() const = 0;
  // An apply runs, or its end has not been handled yet.
  virtual bool ApplyRunning() const = 0;
  // The window is open and shows changes to the current profile that were not applied: a switch would
  // load the new profile over them.
  virtual bool WindowHasUnappliedChanges() const = 0;
  // A window of this program itself: its focus is the user coming to the program, not leaving the
  // program whose profile is in use, and changes nothing.
  virtual bool IsOwnWindow(const FocusedProgram&) const { return false; }
};

// When the mouse follows the focused window: the policy alone, without threads or timers of its own, the
// time passed in. The program reports focus changes and the changes of its own state, arms one single-shot
// timer at NextDeadline() and calls OnTick when it fires; a decision "switch to this slot and apply it"
// comes through the callback, which the program carries out (an apply running at once, or a refusal that
// it reports as OnApplyEnded).
//
// - A focus must be held for kSettleTime before it counts; a newer focus starts the wait again and
//   replaces whatever waited for a free moment.
// - A focus that has counted waits while an apply runs, while the window has unapplied changes (they are
//   never loaded over) and while the mouse is away; the latest one is carried out when all is clear.
// - The slot is the rules' slot for the program at the moment of the switch; none is made when it is the
//   current one already. With the feature off nothing waits and nothing is decided.
class ProfileSwitcher {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kSettleTime{300};

  ProfileSwitcher(const SwitcherHost& host, std::function<void(int slot)> onSwitch);

  void OnRulesChanged(const ProgramRules& rules);
  void OnFocus(const FocusedProgram& focused, Clock::time_point now);
  void OnTick(Clock::time_point now);
  // The program's state changed in a way that may let a waiting switch go: each is reported after the
  // change (SwitcherHost answers with the new state).
  void OnMouseArrived() { TrySwitch(); }
  void OnMouseGone() {}
  void OnApplyStarted() {}
  void OnApplyEnded() { TrySwitch(); }
  // The window's unapplied changes were applied, dropped, or the window closed.
  void OnChangesSettled() { TrySwitch(); }

  // When OnTick is due next; none while no focus is waiting to count.
  std::optional<Clock::time_point> NextDeadline() const;
  // The program whose switch waits for a free moment, if one does.
  const std::optional<FocusedProgram>& waiting() const { return due_; }
  const ProgramRules& rules() const { return rules_; }

 private:
  void TrySwitch();

  const SwitcherHost& host_;
  std::function<void(int)> onSwitch_;
  ProgramRules rules_;
  std::optional<FocusedProgram> settling_;  // focused, not held long enough yet
  Clock::time_point settlesAt_{};
  std::optional<FocusedProgram> due_;  // held long enough, waiting for the switch
};

}  // namespace orbeko
