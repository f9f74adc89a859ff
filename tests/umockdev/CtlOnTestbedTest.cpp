// orbeko-ctl without --emulate, against the mouse as a kernel shows it: the hidraw backend finds the
// interfaces in sysfs, opens /dev/hidrawN and talks through the hidraw ioctls and write().

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CtlRunner.h"
#include "config/UsbIds.h"
#include "support/MouseTestbed.h"

namespace orbeko {
namespace {

using test::Ctl;
using test::CtlResult;
using test::FilesUnder;
using test::Received;
using test::TraceLines;

std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

class CtlOnTestbedTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(testbed_.Error(), ""); }

  // The pointer and keyboard nodes stay closed: commands go to the vendor interface alone.
  void ExpectOnlyTheVendorNodeOpened() const {
    for (int i = 0; i < static_cast<int>(testbed_.Description().interfaces.size()); ++i) {
      if (i == testbed_.VendorIndex()) {
        EXPECT_GT(testbed_.Opens(i), 0) << testbed_.Node(i);
      } else {
        EXPECT_EQ(testbed_.Opens(i), 0) << testbed_.Node(i);
      }
    }
  }

  test::MouseTestbed testbed_;
  test::TempDir data_;
};

TEST_F(CtlOnTestbedTest, TheNodesAnswerAsTheKernelDoes) {
  // The test process runs under the preload library too, so it sees the testbed's /dev and /sys.
  const std::string node = testbed_.Node(testbed_.VendorIndex());
  const int fd = ::open(node.c_str(), O_RDWR);
  ASSERT_GE(fd, 0) << node;
  hidraw_devinfo info{};
  ASSERT_EQ(::ioctl(fd, HIDIOCGRAWINFO, &info), 0);
  EXPECT_EQ(info.bustype, 3u);
  EXPECT_EQ(static_cast<std::uint16_t>(info.vendor), kMouseUsbId.vendor);
  EXPECT_EQ(static_cast<std::uint16_t>(info.product), kMouseUsbId.product);
  // The open reached the handler (an answered ioctl comes after the handler took the client).
  EXPECT_EQ(testbed_.Opens(testbed_.VendorIndex()), 1);
  int size = 0;
  ASSERT_EQ(::ioctl(fd, HIDIOCGRDESCSIZE, &size), 0);
  hidraw_report_descriptor descriptor{};
  descriptor.size = static_cast<__u32>(size);
  ASSERT_EQ(::ioctl(fd, HIDIOCGRDESC, &descriptor), 0);
  const auto expected =
      EmulatedMouse::VendorReportDescriptor(EmulatedMouse::kDefaultReportId, EmulatedMouse::kDefaultReportCount);
  EXPECT_EQ(std::vector<std::uint8_t>(descriptor.value, descriptor.value + size), expected);
  const std::string sysfs = "/sys/class/hidraw/" + node.substr(node.rfind('/') + 1) + "/device/";
  EXPECT_EQ(test::ReadFile(sysfs + "report_descriptor"), std::string(expected.begin(), expected.end()));
  EXPECT_NE(test::ReadFile(sysfs + "uevent").find("HID_ID=0003:00003A5C:00007316\n"), std::string::npos);

  // The version query: a feature report out, one back, through the emulated mouse's decoder.
  std::uint8_t report[33] = {EmulatedMouse::kDefaultReportId, 0x80};
  EXPECT_EQ(::ioctl(fd, HIDIOCSFEATURE(sizeof report), report), static_cast<int>(sizeof report));
  std::uint8_t reply[33] = {EmulatedMouse::kDefaultReportId};
  EXPECT_EQ(::ioctl(fd, HIDIOCGFEATURE(sizeof reply), reply), static_cast<int>(sizeof reply));
  EXPECT_EQ(reply[1], 0x80);
  EXPECT_EQ(reply[2], 1);
  EXPECT_EQ(reply[3], 5);
  // An output report is taken whole, and a short one is refused.
  EXPECT_EQ(::write(fd, report, sizeof report), static_cast<ssize_t>(sizeof report));
  const ssize_t shortWrite = ::write(fd, report, 8);
  const int shortError = errno;
  EXPECT_EQ(shortWrite, -1);
  EXPECT_EQ(shortError, EPIPE);
  ::close(fd);
}

TEST_F(CtlOnTestbedTest, ListAndVersionFindTheVendorInterface) {
  const CtlResult list = Ctl(data_.path(), {"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  const auto row = test::ListRow;
  EXPECT_EQ(list.out, test::ListHeader() + row("/dev/hidraw0", "-", "-", "no vendor channel") +
                          row("/dev/hidraw1", "-", "-", "no vendor channel") +
                          row("/dev/hidraw2", "6", "33", "opened"));

  const CtlResult version = Ctl(data_.path(), {"--trace-hid", "version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "V 0.1.5\n");
  EXPECT_EQ(Received(testbed_.Mouse()), TraceLines(version.err));
  ExpectOnlyTheVendorNodeOpened();
}

TEST_F(CtlOnTestbedTest, VersionIsWhatTheMouseAnswersOrUnknown) {
  testbed_.Mouse().SetFirmwareVersion(7);
  const CtlResult seven = Ctl(data_.path(), {"version"});
  EXPECT_EQ(seven.status, 0) << seven.err;
  EXPECT_EQ(seven.out, "V 0.0.7\n");
  testbed_.Mouse().FailReplies(1);
  const CtlResult refused = Ctl(data_.path(), {"version"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "Unknown\n");
}

TEST_F(CtlOnTestbedTest, ApplyTracesAsTheEmulatedMouseDoes) {
  // The saved files name the data folder, so both runs use the same one, fresh each time.
  const CtlResult emulated = Ctl(data_.path(), {"--emulate", "--trace-hid", "apply"});
  ASSERT_EQ(emulated.status, 0) << emulated.err;
  EXPECT_EQ(testbed_.Opens(testbed_.VendorIndex()), 0);
  const auto emulatedFiles = FilesUnder(data_.path());
  ASSERT_FALSE(emulatedFiles.empty());
  for (const auto& entry : std::filesystem::directory_iterator(data_.path())) std::filesystem::remove_all(entry);

  const CtlResult real = Ctl(data_.path(), {"--trace-hid", "apply"});
  ASSERT_EQ(real.status, 0) << real.err;
  // The trace, byte for byte; the pointer-settings lines around it differ by design (--emulate leaves the
  // desktop alone).
  EXPECT_EQ(TraceLines(real.err), TraceLines(emulated.err));
  EXPECT_NE(TraceLines(real.err), "");
  EXPECT_EQ(real.out, emulated.out);
  const auto realFiles = FilesUnder(data_.path());
  EXPECT_EQ(Names(realFiles), Names(emulatedFiles));
  for (const auto& [name, bytes] : realFiles) {
    EXPECT_TRUE(emulatedFiles.count(name) && emulatedFiles.at(name) == bytes) << name << " differs";
  }
  // What the node received is what the program says it sent, and the mouse took all of it.
  EXPECT_EQ(Received(testbed_.Mouse()), TraceLines(real.err));
  ExpectOnlyTheVendorNodeOpened();
}

}  // namespace
}  // namespace orbeko
