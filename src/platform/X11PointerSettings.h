#pragma once

#include "platform/PointerSettings.h"

namespace orbeko {

// The X session named by $DISPLAY, for an X desktop whose own settings store we do not know (and the live
// half of Plasma on X11). Every pointer driven by libinput gets its "libinput Accel Profile Enabled"
// property (adaptive for enhanced precision, flat otherwise) and its "libinput Accel Speed". When no
// pointer has libinput's properties, or some pointer lacks them (the evdev driver, Xvfb), the core pointer
// control carries the acceleration instead (2/1 above 4 pixels when enhanced, 1:1 otherwise); it has no
// speed. The XTEST pointers, which only replay synthetic input, are left alone. X has no wheel
// lines-per-notch setting: skipped. The settings last until the X server ends. X11 and its input extension
// are loaded at the first setting; without them each setting is skipped with the loader's reason.
class X11PointerSettings final : public PointerSettings {
 public:
  void SetAcceleration(int threshold1, int threshold2, int acceleration) override;
  void SetSpeed(int speed) override;
  void SetWheelScrollLines(int lines) override;
};

}  // namespace orbeko
