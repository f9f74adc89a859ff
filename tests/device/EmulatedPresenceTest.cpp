// Unplugging and plugging in the emulated mouse: as device events, and through SIGUSR1 / SIGUSR2.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/EmulatedDeviceMonitor.h"
#include "device/EmulatedMouse.h"
#include "device/EmulatedPresenceControl.h"
#include "platform/PollFdWatcher.h"

namespace orbeko {
namespace {

using Events = std::vector<std::pair<bool, std::string>>;

Events Each(bool arrived) {
  Events e;
  for (int i = 0; i < EmulatedMouse::kInterfaceCount; ++i) e.emplace_back(arrived, EmulatedMouse::InterfacePath(i));
  return e;
}

Events Join(Events a, const Events& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct MonitorRig {
  MonitorRig() {
    EXPECT_EQ(
        monitor.Start(watcher, [this](bool arrived, const std::string& node) { events.emplace_back(arrived, node); }),
        1);
  }
  EmulatedMouse mouse;
  PollFdWatcher watcher;
  EmulatedDeviceMonitor monitor{mouse};
  Events events;
};

TEST(EmulatedDeviceMonitorTest, UnplugAndPlugArriveOnTheLoopInOrder) {
  MonitorRig rig;
  // From another thread, as a test driving the program would.
  std::thread([&] {
    rig.mouse.Unplug();
    rig.mouse.Unplug();  // no change, no event
    rig.mouse.Plug();
  }).join();
  EXPECT_TRUE(rig.events.empty());  // nothing before the loop runs
  rig.watcher.RunUntilQuiet();
  EXPECT_EQ(rig.events, Join(Each(false), Each(true)));
}

TEST(EmulatedDeviceMonitorTest, NothingAfterStop) {
  MonitorRig rig;
  rig.mouse.Unplug();  // queued, then dropped by the stop
  rig.monitor.Stop();
  rig.mouse.Plug();
  rig.watcher.RunUntilQuiet();
  EXPECT_TRUE(rig.events.empty());
  EXPECT_TRUE(rig.watcher.empty());

  // A callback that stops the monitor gets no further event of the same round.
  Events seen;
  ASSERT_EQ(rig.monitor.Start(rig.watcher,
                              [&](bool arrived, const std::string& node) {
                                seen.emplace_back(arrived, node);
                                rig.monitor.Stop();
                              }),
            1);
  rig.mouse.Unplug();
  rig.mouse.Plug();
  rig.watcher.RunUntilQuiet();
  EXPECT_EQ(seen, (Events{{false, EmulatedMouse::InterfacePath(0)}}));
}

TEST(EmulatedPresenceControlTest, SignalsUnplugAndPlugTheMouse) {
  MonitorRig rig;
  struct sigaction before {};
  before.sa_handler = SIG_IGN;
  struct sigaction saved {};
  ASSERT_EQ(::sigaction(SIGUSR1, &before, &saved), 0);
  {
    EmulatedPresenceControl control(rig.watcher, rig.mouse);
    ASSERT_TRUE(control.active()) << control.lastError();
    EmulatedPresenceControl second(rig.watcher, rig.mouse);  // one per process
    EXPECT_FALSE(second.active());
    EXPECT_FALSE(second.lastError().empty());

    ::raise(EmulatedPresenceControl::kUnplugSignal);
    EXPECT_TRUE(rig.mouse.IsPresent());  // the handler only notes it
    rig.watcher.RunUntilQuiet();
    EXPECT_FALSE(rig.mouse.IsPresent());
    EXPECT_TRUE(rig.mouse.Enumerate().empty());

    ::raise(EmulatedPresenceControl::kPlugSignal);
    rig.watcher.RunUntilQuiet();
    EXPECT_TRUE(rig.mouse.IsPresent());
    EXPECT_EQ(rig.events, Join(Each(false), Each(true)));
  }
  // The earlier handler is back.
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGUSR1, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  ::sigaction(SIGUSR1, &saved, nullptr);
}

}  // namespace
}  // namespace orbeko
