// Plasma on Wayland keeps pointer settings per input device, so the mouse's pointer devices are looked up
// in /sys; here that is the mouse's testbed, laid out as a kernel lays it out, with the mouse's keyboard and
// another vendor's mouse beside its pointer. kwriteconfig6 and dbus-send are stand-ins that record their calls.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/UsbIds.h"
#include "platform/EvdevHookBackend.h"
#include "platform/PointerSettingsFactory.h"
#include "platform/PollFdWatcher.h"
#include "support/InputTestbed.h"
#include "support/MouseTestbed.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using Args = std::vector<std::string>;

class Sink final : public InputHookSink {
 public:
  void OnKeyEvent(std::uint32_t, std::uint32_t) override {}
  bool OnMouseEvent(std::uint32_t, std::uint32_t) override { return false; }
  bool IsIntercepted(std::uint32_t) const override { return false; }
  void OnBackendLost(const std::string&) override {}
};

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
  const auto settings = CreateDesktopPointerSettings(kMouseUsbId, &description);
  settings->SetSpeed(10);
  EXPECT_EQ(settings->log, std::vector<std::string>{"pointer speed: 0.000 (Plasma, kcminputrc, 1 device)"});

  auto takeCalls = [&] {
    std::vector<Args> recorded;
    std::istringstream lines(test::ReadFile(calls));
    for (std::string line; std::getline(lines, line);) {
      Args args;
      std::istringstream fields(line);
      for (std::string field; std::getline(fields, field, '\t');) args.push_back(field);
      recorded.push_back(args);
    }
    std::filesystem::remove(calls);
    return recorded;
  };
  auto speedFor = [](const std::string& device) {
    return Args{"kwriteconfig6",
                "--file",
                "kcminputrc",
                "--group",
                "Libinput",
                "--group",
                "14940",
                "--group",
                "29462",
                "--group",
                device,
                "--key",
                "PointerAcceleration",
                "--",
                "0.000"};
  };
  // One group for the pointer, by its decimal ids and the name the kernel gave it; not the keyboard (no
  // motion) and not the other vendor's mouse.
  auto recorded = takeCalls();
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0], speedFor("Orbeko K-Gaming Mouse"));
  EXPECT_EQ(recorded[1].at(0), "dbus-send");

  // With the input hooks' twin made through uinput, the desktop sees the pointer through it: its group too.
  Sink sink;
  PollFdWatcher watcher;
  EvdevHookBackend backend{kMouseUsbId};
  ASSERT_TRUE(backend.Start(sink, watcher)) << backend.error();
  settings->log.clear();
  settings->SetSpeed(10);
  EXPECT_EQ(settings->log, std::vector<std::string>{"pointer speed: 0.000 (Plasma, kcminputrc, 2 devices)"});
  recorded = takeCalls();
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(std::set<Args>(recorded.begin(), recorded.begin() + 2),
            (std::set<Args>{speedFor("Orbeko K-Gaming Mouse"), speedFor("Orbeko K-Gaming Mouse (Orbeko filter)")}));
}

}  // namespace
}  // namespace orbeko
