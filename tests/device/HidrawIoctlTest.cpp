// The hidraw backend's ioctl and write path, against a plain file made to answer like a hidraw node by
// FakeHidrawShim, which is linked into this test.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "device/CUSBDriver.h"
#include "device/EmulatedMouse.h"
#include "device/HidFixtures.h"
#include "device/HidrawBackend.h"
#include "platform/Sleeper.h"

namespace orbeko {
namespace {

// Each test starts with one fake hidraw node in a temporary tree and the driver already open on
// it. Members are built in declaration order, so tree_ must come before backend_, which reads its
// roots, and backend_ and sleeper_ must come before driver_.
class HidrawIoctlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The returned node path is also the prefix of the side files the fake uses: ".reply" holds
    // what a feature read answers, ".features" logs sent feature reports, and ".requests" logs
    // feature reads.
    node_ =
        tree_.Add(4, CUSBDriver::kVendorId, CUSBDriver::kProductId, EmulatedMouse::VendorReportDescriptor(0x06, 32));
    // ASSERT in SetUp stops the test before its body runs if the driver does not report one opened
    // device.
    ASSERT_EQ(driver_.OpenDevice(), 1);
  }

  // "<len> <hex>" with the report zero-filled to `len` bytes.
  static std::string Line(const std::string& bytes, int length) {
    std::string line = std::to_string(length) + " " + bytes;
    // Counts the bytes already given from the "XX XX" text, three characters per byte less the
    // last space, and pads with " 00" up to length. For example, "06 80" has 5 characters, (5 + 1)
    // / 3 = 2 bytes, and 31 zero bytes are added when length is 33.
    for (int n = (static_cast<int>(bytes.size()) + 1) / 3; n < length; ++n) line += " 00";
    return line + "\n";
  }

  test::HidrawTree tree_{"fakedev"};
  std::string node_;
  HidrawBackend backend_{tree_.sysfsRoot(), tree_.devRoot()};
  RecordingSleeper sleeper_;
  CUSBDriver driver_{backend_, sleeper_};
};

TEST_F(HidrawIoctlTest, FeatureReportsGoThroughTheFeatureIoctls) {
  // The fake answers a feature read with these 3 bytes, and without the file the read fails (see
  // the next test).
  test::WriteFile(node_ + ".reply", std::string("\x80\x01\x05", 3));
  EXPECT_EQ(driver_.SetReportRate(3), 1);
  int version = 0;
  EXPECT_EQ(driver_.GetFirmwareVersion(&version), 1);
  EXPECT_EQ(version, 15);
  // Sent reports are logged in call order, each padded to 33 bytes: first the rate report, then
  // the report sent ahead of the version read.
  EXPECT_EQ(test::ReadFile(node_ + ".features"), Line("06 01 02", 33) + Line("06 80", 33));
  // The read request itself is logged as just its report id, padded to the same 33 bytes.
  EXPECT_EQ(test::ReadFile(node_ + ".requests"), Line("06", 33));
}

TEST_F(HidrawIoctlTest, ARefusedReadFailsTheQuery) {
  int version = 0;
  EXPECT_EQ(driver_.GetFirmwareVersion(&version), 0);  // no reply file: the ioctl fails
  EXPECT_EQ(version, 0);
  // A failed ioctl is reported as a transfer failure, with the node path and the errno text in the
  // message, and the errno itself is kept on the backend.
  EXPECT_EQ(driver_.lastFailure(), LinkFailure::kTransferFailed);
  EXPECT_EQ(driver_.lastError(), "cannot read a feature report from " + node_ + ": Input/output error");
  EXPECT_EQ(backend_.lastErrorNumber(), EIO);
}

TEST_F(HidrawIoctlTest, OutputReportsAreWrittenWhole) {
  std::vector<std::uint8_t> map(64);
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(driver_.SetButtonMap(map.data(), 64), 1);
  std::string expected;
  for (int chunk = 0; chunk < 2; ++chunk) {
    expected += '\x06';
    expected.append(reinterpret_cast<const char*>(map.data()) + chunk * 32, 32);
  }
  // The 64-byte map goes out as two plain writes of 33 bytes, each the report id 0x06 followed by
  // 32 map bytes, and the writes land one after another in the node file.
  EXPECT_EQ(test::ReadFile(node_), expected);
  EXPECT_EQ(test::ReadFile(node_ + ".features"), Line("06 12 01 00 40", 33));
}

TEST_F(HidrawIoctlTest, AClosedLinkSendsNothing) {
  driver_.CloseDevice();
  EXPECT_EQ(driver_.SetReportRate(1), 0);
  // The closed driver refuses before reaching the backend, so no feature report is logged at all.
  EXPECT_EQ(test::ReadFile(node_ + ".features"), "");
  EXPECT_EQ(driver_.lastFailure(), LinkFailure::kTransferFailed);
  EXPECT_EQ(driver_.lastError(), "the mouse is not open");
  // The backend, asked directly, names the fault too.
  const std::uint8_t report[] = {0x06, 0x01};
  EXPECT_FALSE(backend_.SetFeature(HidBackend::kInvalidHandle, report, sizeof report));
  // The invalid handle shows as -1 in the message, with the text for EBADF.
  EXPECT_EQ(backend_.lastError(), "cannot send a feature report to handle -1: Bad file descriptor");
}

}  // namespace
}  // namespace orbeko
