// The mouse pulled out and plugged back in, as the kernel shows it: the open node dies, the devices leave
// sysfs and /dev with their "remove" uevents, and come back with their "add" uevents.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CtlRunner.h"
#include "config/UsbIds.h"
#include "platform/PollFdWatcher.h"
#include "platform/UdevDeviceMonitor.h"
#include "support/MouseTestbed.h"

namespace orbeko {
namespace {

using Report = std::pair<bool, std::string>;

void WaitFor(PollFdWatcher& watcher, const std::vector<Report>& reports, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (reports.size() < count && std::chrono::steady_clock::now() < end) watcher.RunOnce(100);
}

// The kernel's uevents for the mouse's devices reach the programs' udev monitor through libudev, which
// reports each of the mouse's hidraw nodes once.
TEST(UdevMonitorOnTestbedTest, AnUnplugAndAPlugAreReportedPerNode) {
  test::MouseTestbed testbed;
  ASSERT_EQ(testbed.Error(), "");
  PollFdWatcher watcher;
  UdevDeviceMonitor monitor(kMouseUsbId);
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

// errno of a failed call, 0 when it worked.
int ErrorOf(long result) {
  return result < 0 ? errno : 0;
}

TEST(UnplugOnTestbedTest, TheMonitorAndTheProgramSeeTheMouseGoAndComeBack) {
  test::MouseTestbed testbed;
  ASSERT_EQ(testbed.Error(), "");
  test::TempDir data;
  const std::string vendorNode = testbed.Node(testbed.VendorIndex());
  const std::string vendorSys = "/sys/class/hidraw/hidraw2";
  // What a device added beside the mouse's would find when it is told.
  std::vector<std::string> told;
  testbed.OnUnplug(
      [&] { told.push_back(std::filesystem::exists(vendorSys) ? "unplug, still there" : "unplug, gone"); });
  testbed.OnPlug([&] { told.push_back(std::filesystem::exists(vendorSys) ? "plug, there" : "plug, missing"); });

  const int held = ::open(vendorNode.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  hidraw_devinfo info{};
  ASSERT_EQ(::ioctl(held, HIDIOCGRAWINFO, &info), 0);

  PollFdWatcher watcher;
  UdevDeviceMonitor monitor(kMouseUsbId);
  std::vector<Report> reports;
  ASSERT_EQ(monitor.Start(watcher, [&](bool arrived, const std::string& node) { reports.emplace_back(arrived, node); }),
            1)
      << monitor.lastError();

  testbed.Unplug();
  WaitFor(watcher, reports, 3);
  EXPECT_FALSE(std::filesystem::exists(vendorSys));
  EXPECT_FALSE(std::filesystem::exists(vendorNode));
  EXPECT_FALSE(std::filesystem::exists(testbed.HidSyspath(0)));
  // The handle opened before: hidraw's answers for a gone device.
  std::uint8_t report[33] = {EmulatedMouse::kDefaultReportId, 0x80};
  EXPECT_EQ(ErrorOf(::ioctl(held, HIDIOCGRAWINFO, &info)), ENODEV);
  EXPECT_EQ(ErrorOf(::ioctl(held, HIDIOCSFEATURE(sizeof report), report)), ENODEV);
  EXPECT_EQ(ErrorOf(::write(held, report, sizeof report)), ENODEV);
  EXPECT_EQ(ErrorOf(::read(held, report, sizeof report)), EIO);
  EXPECT_EQ(::open(vendorNode.c_str(), O_RDWR), -1);
  const test::CtlResult gone = test::Ctl(data.path(), {"list"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.out, "");
  EXPECT_EQ(gone.err, "orbeko-ctl: no Orbeko mouse (3a5c:7316) found\n");

  testbed.Plug();
  WaitFor(watcher, reports, 6);
  watcher.RunUntilQuiet(200);  // and nothing more
  monitor.Stop();
  const std::vector<Report> expected = {{false, "/dev/hidraw2"}, {false, "/dev/hidraw1"}, {false, "/dev/hidraw0"},
                                        {true, "/dev/hidraw0"},  {true, "/dev/hidraw1"},  {true, "/dev/hidraw2"}};
  EXPECT_EQ(reports, expected);
  EXPECT_EQ(told, (std::vector<std::string>{"unplug, still there", "plug, there"}));

  const test::CtlResult back = test::Ctl(data.path(), {"--trace-hid", "version"});
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, "V 0.1.5\n");
  EXPECT_EQ(test::TraceLines(back.err), test::Received(testbed.Mouse()));
  // The old handle stays dead; only new opens reach the mouse.
  EXPECT_EQ(ErrorOf(::ioctl(held, HIDIOCGRAWINFO, &info)), ENODEV);
  ::close(held);
}

}  // namespace
}  // namespace orbeko
