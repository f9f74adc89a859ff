// The bare X session's pointer settings against a real X server (xvfb-run). Xvfb's pointers have no
// libinput properties, so the acceleration goes through the core pointer control.

#include "platform/X11PointerSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, …) break gtest's headers.
#include <X11/Xlib.h>

namespace orbeko {
namespace {

struct PointerControl {
  int numerator = 0, denominator = 0, threshold = 0;
  bool operator==(const PointerControl&) const = default;
};

PointerControl Read(Display* display) {
  PointerControl c;
  XGetPointerControl(display, &c.numerator, &c.denominator, &c.threshold);
  return c;
}

TEST(X11PointerSettingsTest, WithoutLibinputTheCorePointerControlCarriesTheAcceleration) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const PointerControl before = Read(display);

  X11PointerSettings settings;
  settings.SetAcceleration(6, 10, 1);
  EXPECT_EQ(Read(display), (PointerControl{2, 1, 4}));
  settings.SetAcceleration(0, 0, 0);
  EXPECT_EQ(Read(display), (PointerControl{1, 1, 0}));
  settings.SetSpeed(15);
  settings.SetWheelScrollLines(-1);
  EXPECT_EQ(settings.log, (std::vector<std::string>{
                              "pointer acceleration: enhanced on the core pointer control",
                              "pointer acceleration: off on the core pointer control",
                              "pointer speed: skipped (no libinput pointer, and X's core pointer has no speed)",
                              "wheel scroll lines: skipped (X has no lines-per-notch setting)",
                          }));

  XChangePointerControl(display, True, True, before.numerator, before.denominator, before.threshold);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace orbeko
