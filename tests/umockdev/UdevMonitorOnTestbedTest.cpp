// The udev monitor of the programs against the mouse's testbed: the kernel's uevents for the mouse's
// devices reach it through libudev, and it reports each of the mouse's hidraw nodes once.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/PollFdWatcher.h"
#include "platform/UdevDeviceMonitor.h"
#include "support/MouseTestbed.h"

namespace orbeko {
namespace {

using Report = std::pair<bool, std::string>;

// Runs the watcher until `count` reports came, or a while passed.
void WaitFor(PollFdWatcher& watcher, const std::vector<Report>& reports, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (reports.size() < count && std::chrono::steady_clock::now() < end) watcher.RunOnce(100);
}

TEST(UdevMonitorOnTestbedTest, AnUnplugAndAPlugAreReportedPerNode) {
  test::MouseTestbed testbed;
  ASSERT_EQ(testbed.Error(), "");
  PollFdWatcher watcher;
  UdevDeviceMonitor monitor;
  std::vector<Report> reports;
  ASSERT_EQ(monitor.Start(watcher, [&](bool arrived, const std::string& node) { reports.emplace_back(arrived, node); }),
            1)
      << monitor.lastError();

  testbed.Uevent("remove");
  WaitFor(watcher, reports, 3);
  testbed.Uevent("add");
  WaitFor(watcher, reports, 6);
  watcher.RunUntilQuiet(200);  // and nothing more
  monitor.Stop();
  const std::vector<Report> expected = {{false, "/dev/hidraw2"}, {false, "/dev/hidraw1"}, {false, "/dev/hidraw0"},
                                        {true, "/dev/hidraw0"},  {true, "/dev/hidraw1"},  {true, "/dev/hidraw2"}};
  EXPECT_EQ(reports, expected);
}

}  // namespace
}  // namespace orbeko
