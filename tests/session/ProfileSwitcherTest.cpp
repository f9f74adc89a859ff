// The switching policy as sequences of events with their times, and the switches they lead to.
#include "session/ProfileSwitcher.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace orbeko {
namespace {

using Clock = ProfileSwitcher::Clock;
using std::chrono::milliseconds;

// The program around the switcher: a switch it is told to make becomes the current slot and starts an
// apply, which runs until the sequence says "done".
class FakeProgram final : public SwitcherHost {
 public:
  // The answers the switcher asks for come from the fields below, which Run's events and the
  // switch callback set.
  int CurrentSlot() const override { return slot; }
  bool MousePresent() const override { return mouse; }
  bool ApplyRunning() const override { return applying; }
  bool WindowHasUnappliedChanges() const override { return unapplied; }
  // The own window is recognised by its app id alone.
  bool IsOwnWindow(const FocusedProgram& focused) const override { return focused.appId == "orbeko-driver"; }

  int slot = 0;
  bool mouse = true;
  bool applying = false;
  bool unapplied = false;
};

// Only the second field, the app id, is set; Run puts a name starting with '/' in the first field
// instead, as an executable.
FocusedProgram AppId(const std::string& id) {
  return {{}, id, {}, {}, 0};
}

// ms is the time from the start of the run, not from the previous step; event is a word and an
// optional name.
struct Step {
  int ms;
  const char* event;
};

// Runs the steps as the program would, its one timer firing at NextDeadline(), and says the switches made:
// "<ms>:<profile 1..5>" each.
std::string Run(const std::vector<Step>& steps) {
  FakeProgram program;
  Clock::time_point now{};
  std::string switches;
  // Each switch is written as the current time in ms and the slot plus one, then becomes the
  // current slot and starts an apply, so any further switch waits for a "done" step.
  ProfileSwitcher switcher(program, [&](int slot) {
    switches += (switches.empty() ? "" : " ") +
                std::to_string(std::chrono::duration_cast<milliseconds>(now - Clock::time_point{}).count()) + ":" +
                std::to_string(slot + 1);
    program.slot = slot;
    program.applying = true;
  });
  ProgramRules rules;
  rules.SetEnabled(true);
  // Set takes a 0-based slot, so steam maps to slot 1, written "2", and game to slot 2, written
  // "3"; a focus on steam at 0 thus gives "300:2".
  EXPECT_TRUE(rules.Set("steam", 1));
  EXPECT_TRUE(rules.Set("game", 2));
  switcher.OnRulesChanged(rules);

  // Fires every deadline up to and including `until`, in order, with now at each, asking again
  // after each tick since a tick may set a new one. A deadline equal to a step's time fires before
  // that step's event: in "300 ms is", the switch at 300 happens before the desktop focus of the
  // same moment.
  const auto timersUntil = [&](Clock::time_point until) {
    while (const auto deadline = switcher.NextDeadline()) {
      if (*deadline > until) break;
      now = *deadline;
      switcher.OnTick(now);
    }
  };
  for (const Step& step : steps) {
    const Clock::time_point at = Clock::time_point{} + milliseconds(step.ms);
    timersUntil(at);
    now = at;
    std::istringstream words(step.event);
    std::string event, name;
    words >> event >> name;
    if (event == "focus") {
      // A name alone is an app id; "/..." an executable; nothing: the desktop.
      switcher.OnFocus(name.starts_with('/') ? FocusedProgram{name, {}, {}, {}, 0} : AppId(name), now);
    } else if (event == "done") {
      program.applying = false;
      switcher.OnApplyEnded();
    } else if (event == "gone") {
      program.mouse = false;
      switcher.OnMouseGone();
    } else if (event == "back") {
      program.mouse = true;
      switcher.OnMouseArrived();
    } else if (event == "edit") {
      program.unapplied = true;
    } else if (event == "drop") {  // the edits dropped, or the window closed
      program.unapplied = false;
      switcher.OnChangesSettled();
    } else if (event == "apply") {  // the user applies the edits
      program.unapplied = false;
      program.applying = true;
      switcher.OnApplyStarted();
    } else if (event == "off" || event == "on") {
      rules.SetEnabled(event == "on");
      switcher.OnRulesChanged(rules);
    } else if (event == "rule") {  // "rule <program>=<profile>"
      const auto eq = name.find('=');
      // The profile is given 1-based, so "rule steam=4" sets steam to slot 3, written "4" when it
      // switches.
      EXPECT_TRUE(rules.Set(name.substr(0, eq), std::stoi(name.substr(eq + 1)) - 1));
      switcher.OnRulesChanged(rules);
    } else {
      ADD_FAILURE() << "no event " << event;
    }
  }
  // Runs the deadlines left after the last step, so a focus still waiting to be held, like the
  // single step of "held", counts.
  timersUntil(Clock::time_point::max());
  return switches;
}

struct Case {
  const char* what;
  std::vector<Step> steps;
  const char* switches;
};

void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Run(c.steps), c.switches) << c.what;
}

// Each focus restarts the 300 ms hold: in the flicker case steam is focused last at 250, so it
// counts at 550. A focus on "Steam" is expected to match the rule set for "steam": anything else
// would switch to the default, profile 1.
TEST(ProfileSwitcherTest, AFocusCountsWhenHeld300Ms) {
  Check({
      {"held", {{0, "focus steam"}}, "300:2"},
      {"by its executable", {{0, "focus /usr/games/game"}}, "300:3"},
      {"flicker through another program", {{0, "focus steam"}, {100, "focus game"}, {250, "focus steam"}}, "550:2"},
      {"299 ms is not enough", {{0, "focus game"}, {299, "focus"}}, ""},
      {"300 ms is", {{0, "focus game"}, {300, "focus"}, {301, "done"}}, "300:3 600:1"},
      {"the desktop brings the default, here the current one", {{0, "focus"}}, ""},
      {"a program without a rule likewise", {{0, "focus steam"}, {400, "done"}, {500, "focus xterm"}}, "300:2 800:1"},
      {"a program of the current profile switches nothing",
       {{0, "focus steam"}, {400, "done"}, {500, "focus Steam"}},
       "300:2"},
  });
}

// A switch due during an apply waits for its "done"; in the third case the desktop focus at 800 is
// held only at 1100, after the done at 900, so the switch comes then.
TEST(ProfileSwitcherTest, OneApplyAtATimeAndTheLatestFocusWins) {
  Check({
      {"due while an apply runs: after it", {{0, "focus steam"}, {400, "focus game"}, {1000, "done"}}, "300:2 1000:3"},
      {"a newer focus replaces the waiting one",
       {{0, "focus steam"}, {400, "focus game"}, {800, "focus"}, {1200, "done"}},
       "300:2 1200:1"},
      {"one not yet held long enough replaces it too, once held",
       {{0, "focus steam"}, {400, "focus game"}, {800, "focus"}, {900, "done"}},
       "300:2 1100:1"},
      {"back to the program of the running apply: nothing more",
       {{0, "focus steam"}, {400, "focus game"}, {800, "focus steam"}, {1200, "done"}},
       "300:2"},
      {"the user's own apply holds it as well", {{0, "apply"}, {10, "focus game"}, {500, "done"}}, "500:3"},
  });
}

// A switch is held while the window has unapplied changes, and made on "drop" or on the "done" of
// the apply that takes them.
TEST(ProfileSwitcherTest, UnappliedChangesAreNeverSwitchedOver) {
  Check({
      {"waits until they are dropped", {{0, "edit"}, {10, "focus steam"}, {2000, "drop"}}, "2000:2"},
      {"the latest focus meanwhile wins",
       {{0, "edit"}, {10, "focus steam"}, {500, "focus game"}, {2000, "drop"}},
       "2000:3"},
      {"or until they are applied, and that apply is over",
       {{0, "edit"}, {10, "focus steam"}, {500, "apply"}, {900, "done"}},
       "900:2"},
      {"edits made while the switch waits hold it too",
       {{0, "focus steam"}, {400, "done"}, {500, "edit"}, {600, "focus game"}, {1500, "drop"}},
       "300:2 1500:3"},
  });
}

// While the mouse is away nothing switches; on its return a focus already held switches at once,
// and one not yet held counts from its own time, 10 + 300 = 310.
TEST(ProfileSwitcherTest, NothingWhileTheMouseIsAwayThenTheLatestFocus) {
  Check({
      {"on return", {{0, "gone"}, {10, "focus steam"}, {500, "focus game"}, {3000, "back"}}, "3000:3"},
      {"a return to the current profile's program switches nothing",
       {{0, "gone"}, {10, "focus steam"}, {500, "focus"}, {3000, "back"}},
       ""},
      {"back before the focus counts", {{0, "gone"}, {10, "focus steam"}, {100, "back"}}, "310:2"},
      {"the rules at the moment of the switch",
       {{0, "gone"}, {10, "focus steam"}, {500, "rule steam=4"}, {600, "back"}},
       "600:4"},
  });
}

// Turning the rules on does not revive an earlier focus: the steam focus at 10 is forgotten and
// game, focused at 600, counts at 900. A focus on the program's own window keeps the profile and
// cancels any focus still waiting.
TEST(ProfileSwitcherTest, OffDoesNothingAndOwnWindowsChangeNothing) {
  Check({
      {"off", {{0, "off"}, {10, "focus steam"}}, ""},
      {"off drops the waiting focus", {{0, "focus steam"}, {100, "off"}}, ""},
      {"off drops the waiting switch", {{0, "edit"}, {10, "focus steam"}, {400, "off"}, {500, "drop"}}, ""},
      {"on counts from the next focus", {{0, "off"}, {10, "focus steam"}, {20, "on"}, {600, "focus game"}}, "900:3"},
      {"the program's own window keeps the profile",
       {{0, "focus steam"}, {400, "done"}, {1000, "focus orbeko-driver"}, {2000, "focus steam"}},
       "300:2"},
      {"and ends a wait", {{0, "focus steam"}, {100, "focus orbeko-driver"}}, ""},
  });
}

// A tick before the deadline changes nothing; once the focus is held but blocked by unapplied
// changes, no deadline is asked for and waiting() reports that focus.
TEST(ProfileSwitcherTest, ATimerIsOnlyAskedForWhileAFocusWaitsToCount) {
  FakeProgram program;
  ProfileSwitcher switcher(program, [](int) {});
  ProgramRules rules;
  rules.SetEnabled(true);
  switcher.OnRulesChanged(rules);
  const Clock::time_point t0{};
  EXPECT_FALSE(switcher.NextDeadline());
  switcher.OnFocus(AppId("steam"), t0);
  EXPECT_EQ(switcher.NextDeadline(), t0 + milliseconds(300));
  switcher.OnTick(t0 + milliseconds(299));  // early: the timer may fire so
  EXPECT_EQ(switcher.NextDeadline(), t0 + milliseconds(300));
  program.unapplied = true;
  switcher.OnTick(t0 + milliseconds(300));
  EXPECT_FALSE(switcher.NextDeadline()) << "a waiting switch needs no timer: the program's reports wake it";
  EXPECT_EQ(switcher.waiting(), AppId("steam"));
}

}  // namespace
}  // namespace orbeko
