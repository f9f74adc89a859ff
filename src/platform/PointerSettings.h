#pragma once

#include <string>
#include <vector>

namespace orbeko {

// The pointer settings that go with a profile, applied to the running desktop. A setting the desktop
// does not have is skipped; nothing here fails the caller.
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
};

// The X session named by $DISPLAY: the acceleration through the core pointer control (acceleration 2/1
// above a threshold of 4 pixels when enhanced, none otherwise), the speed through the libinput
// "Accel Speed" property of every pointer that has it (speed 1..20 mapped onto -0.9..1.0). X has no
// wheel scroll-lines setting: skipped. Without a display everything is skipped. `log` collects one line
// per setting done or skipped, for orbeko-ctl and tests.
class X11PointerSettings final : public PointerSettings {
 public:
  void SetAcceleration(int threshold1, int threshold2, int acceleration) override;
  void SetSpeed(int speed) override;
  void SetWheelScrollLines(int lines) override;

  std::vector<std::string> log;
};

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
