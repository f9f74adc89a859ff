#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace orbeko {

// The pointer settings that go with a profile, applied to the running desktop. A setting the desktop
// does not have is skipped; nothing here fails the caller. Called from the apply worker thread.
class PointerSettings {
 public:
  virtual ~PointerSettings() = default;
  // The acceleration triple (threshold 1, threshold 2, acceleration): 6, 10, 1 for enhanced pointer
  // precision, 0, 0, 0 for none.
  virtual void SetAcceleration(int threshold1, int threshold2, int acceleration) = 0;
  // Pointer speed 1..20 (10 is the middle).
  virtual void SetSpeed(int speed) = 0;
  // Lines per wheel notch, -1 one screen per notch.
  virtual void SetWheelScrollLines(int lines) = 0;

  // One line per setting done or skipped, with the reason when it was not done (orbeko-ctl, tests).
  std::vector<std::string> log;
};

// How long a desktop's settings tool may take before it is killed: the apply worker waits for it.
inline constexpr std::chrono::milliseconds kPointerCommandTimeout{2000};

// Enhanced pointer precision asked for by the acceleration triple.
inline bool IsEnhancedPrecision(int threshold1, int threshold2, int acceleration) {
  return threshold1 != 0 || threshold2 != 0 || acceleration != 0;
}

// The pointer speed 1..20 on libinput's scale -1..1, which GNOME and Plasma use as well: 10 is libinput's
// default 0, 1 its slowest -1, 20 its fastest 1 (steps of 1/9 below the middle, 1/10 above).
double LibinputSpeed(int speed);
// The same as text with a dot whatever the locale ("-0.556"), for the desktops' command-line tools.
std::string LibinputSpeedText(int speed);

// Records the calls (tests, and orbeko-ctl --emulate, which must not change the desktop).
class RecordingPointerSettings final : public PointerSettings {
 public:
  void SetAcceleration(int t1, int t2, int a) override { calls.push_back(Call{"acceleration", t1, t2, a}); }
  void SetSpeed(int speed) override { calls.push_back(Call{"speed", speed, 0, 0}); }
  void SetWheelScrollLines(int lines) override { calls.push_back(Call{"wheel", lines, 0, 0}); }
  struct Call {
    std::string what;
    int a, b, c;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
};

}  // namespace orbeko
