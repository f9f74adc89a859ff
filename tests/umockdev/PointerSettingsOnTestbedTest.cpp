// Plasma on Wayland keeps pointer settings per input device, so the mouse's pointer devices are looked up
// in /sys; here that is the mouse's testbed, laid out as a kernel lays it out, with the mouse's keyboard and
// another vendor's mouse beside its pointer. kwriteconfig6 and dbus-send are stand-ins that record their calls.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/PointerSettingsFactory.h"
#include "support/InputTestbed.h"
#include "support/MouseTestbed.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using Args = std::vector<std::string>;

TEST(PointerSettingsOnTestbedTest, PlasmaOnWaylandFindsTheMousePointerInSys) {
  test::MouseTestbed mouse;
  test::InputTestbed input(mouse);
  ASSERT_EQ(input.Error(), "");
  test::TempDir dir;
  const std::string calls = dir / "calls";
  for (const char* tool : {"kwriteconfig6", "dbus-send"}) {
    const std::string path = dir / tool;
    test::WriteFile(path, std::string("#!/bin/sh\n{ printf '%s' ") + tool +
                              "; for a in \"$@\"; do printf '\\t%s' \"$a\"; done; printf '\\n'; } >> '" + calls +
                              "'\n");
    ::chmod(path.c_str(), 0755);
  }
  test::ScopedEnv path{"PATH", dir.path()};
  test::ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "KDE"};
  test::ScopedEnv wayland{"WAYLAND_DISPLAY", "wayland-0"};
  // A variable that once pointed the lookup at a copied tree no longer does: the devices are in /sys.
  test::ScopedEnv oldRoot{"ORBEKO_SYSFS_ROOT", dir.path()};

  std::string description;
  const auto settings = CreateDesktopPointerSettings(&description);
  settings->SetSpeed(10);
  EXPECT_EQ(settings->log, std::vector<std::string>{"pointer speed: 0.000 (Plasma, kcminputrc, 1 device)"});

  std::vector<Args> recorded;
  std::istringstream lines(test::ReadFile(calls));
  for (std::string line; std::getline(lines, line);) {
    Args args;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) args.push_back(field);
    recorded.push_back(args);
  }
  ASSERT_EQ(recorded.size(), 2u);
  // One group for the pointer, by its decimal ids and the name the kernel gave it; not the keyboard (no
  // motion) and not the other vendor's mouse.
  EXPECT_EQ(recorded[0],
            (Args{"kwriteconfig6", "--file", "kcminputrc", "--group", "Libinput", "--group", "14940", "--group",
                  "29462", "--group", "Orbeko K-Gaming Mouse", "--key", "PointerAcceleration", "--", "0.000"}));
  EXPECT_EQ(recorded[1].at(0), "dbus-send");
}

}  // namespace
}  // namespace orbeko
