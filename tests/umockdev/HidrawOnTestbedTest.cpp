// The hidraw backend in this process against the mouse's testbed: the feature ioctls, write() of output
// reports, and each failure's text with the kernel's reason.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "CtlRunner.h"
#include "device/CUSBDriver.h"
#include "device/HidrawBackend.h"
#include "platform/Sleeper.h"
#include "support/MouseTestbed.h"

namespace orbeko {
namespace {

// A trace line of a 33-byte report: `bytes` and zeros after them.
std::string Line(const char* kind, const std::string& bytes, bool ok = true) {
  // The byte count is the text's length plus one, over three: "06 01 04" is 8 characters, so 3
  // bytes, and 30 " 00" pad it to 33.
  std::string line = std::string("hid ") + kind + " " + bytes;
  for (int n = (static_cast<int>(bytes.size()) + 1) / 3; n < 33; ++n) line += " 00";
  return line + (ok ? "" : " failed") + "\n";
}

class HidrawOnTestbedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testbed_.Error(), "");
    // OpenDevice gives 1 on success; lastError() explains any other result.
    ASSERT_EQ(driver_.OpenDevice(), 1) << driver_.lastError();
    // Every failure text below embeds this node path.
    EXPECT_EQ(driver_.OpenPath(), "/dev/hidraw2");
  }

  // Members are built in this order and destroyed in reverse, so driver_, which takes backend_ and
  // sleeper_ by reference, must stay declared after them.
  test::MouseTestbed testbed_;
  HidrawBackend backend_{"/sys", "/dev"};
  RecordingSleeper sleeper_;
  CUSBDriver driver_{backend_, sleeper_};
};

TEST_F(HidrawOnTestbedTest, FeatureReportsGoThroughTheFeatureIoctls) {
  // The expected trace keeps call order: the rate's set, then the version request's set, then its
  // get and answer.
  EXPECT_TRUE(driver_.SetReportRate(4));
  int version = 0;
  EXPECT_EQ(driver_.GetFirmwareVersion(&version), 1);
  EXPECT_EQ(version, 15);
  EXPECT_EQ(testbed_.Mouse().State().reportRate, 4);
  EXPECT_EQ(test::Received(testbed_.Mouse()),
            Line("set-feature", "06 01 04") + Line("set-feature", "06 80") + Line("get-feature", "06 80 01 05"));
}

TEST_F(HidrawOnTestbedTest, OutputReportsAreWrittenWhole) {
  std::vector<std::uint8_t> map(64);
  for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i);
  EXPECT_TRUE(driver_.SetButtonMap(map.data(), 64));
  // The 64-byte map makes three transfers: one feature report that starts the map, then two output
  // reports.
  const auto transfers = testbed_.Mouse().Transfers();
  ASSERT_EQ(transfers.size(), 3u);
  // Only the first trace line is compared, as long as the expected line itself.
  EXPECT_EQ(test::Received(testbed_.Mouse()).substr(0, Line("set-feature", "06 12 01 00 40").size()),
            Line("set-feature", "06 12 01 00 40"));
  for (int chunk = 0; chunk < 2; ++chunk) {
    std::vector<std::uint8_t> expected{0x06};
    // Each output report is the report id 0x06 followed by 32 bytes of the map: bytes 0 to 31,
    // then 32 to 63.
    expected.insert(expected.end(), map.begin() + chunk * 32, map.begin() + chunk * 32 + 32);
    EXPECT_EQ(transfers[1 + chunk].kind, EmulatedTransfer::kOutput);
    EXPECT_EQ(transfers[1 + chunk].report, expected);
  }
  // Map bytes 4, 5, 6 and 7 hold 4, 5, 6 and 7, which the mouse keeps as the little-endian word
  // 0x07060504.
  EXPECT_EQ(testbed_.Mouse().State().buttonMap[1], 0x07060504u);
}

// Each transfer the mouse refuses fails with the errno the kernel gives, and says so.
struct Refusal {
  const char* name;
  int error;
  const char* reason;
};

// Each parameter runs the whole fixture, so every refusal starts from a freshly opened link.
class RefusedTransferTest : public HidrawOnTestbedTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedTransferTest, FailsWithTheKernelsReason) {
  const Refusal& r = GetParam();
  testbed_.SetFailureErrno(r.error);
  const std::string node = " /dev/hidraw2: ";

  // The failure is armed for one transfer only, the one whose command byte matches the rate
  // report's second byte, "06 01".
  testbed_.Mouse().FailCommand(0x01, 1);
  const Status rate = driver_.SetReportRate(4);
  ASSERT_FALSE(rate);
  // The command's own result carries the reason and the errno up.
  EXPECT_EQ(rate.error().reason, "cannot send a feature report to" + node + r.reason);
  EXPECT_EQ(rate.error().error, r.error);
  EXPECT_EQ(driver_.lastFailure(), LinkFailure::kTransferFailed);
  EXPECT_EQ(driver_.lastError(), "cannot send a feature report to" + node + r.reason);
  EXPECT_EQ(backend_.lastErrorNumber(), r.error);

  testbed_.Mouse().FailReplies(1);
  int version = 0;
  // On a failed read the version argument is left untouched at 0.
  EXPECT_EQ(driver_.GetFirmwareVersion(&version), 0);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(driver_.lastError(), "cannot read a feature report from" + node + r.reason);

  // Command 0x12 is the button map's; its feature report goes through, and the refused write of an
  // output report gives the "write" text.
  testbed_.Mouse().FailDataReports(0x12, 1);
  std::vector<std::uint8_t> map(64, 1);
  const Status buttons = driver_.SetButtonMap(map.data(), 64);
  ASSERT_FALSE(buttons);
  EXPECT_EQ(buttons.error().reason, "cannot write an output report to" + node + r.reason);
  EXPECT_EQ(buttons.error().error, r.error);
  EXPECT_EQ(driver_.lastError(), "cannot write an output report to" + node + r.reason);
  EXPECT_EQ(backend_.lastErrorNumber(), r.error);

  // The refusals were one-offs: the link works again.
  EXPECT_TRUE(driver_.SetReportRate(8));
  EXPECT_EQ(testbed_.Mouse().State().reportRate, 8);
}

// The lambda names each case Stall or IoError; each reason is the C library's text for its errno.
INSTANTIATE_TEST_SUITE_P(HidrawOnTestbedTest, RefusedTransferTest,
                         ::testing::Values(Refusal{"Stall", EPIPE, "Broken pipe"},
                                           Refusal{"IoError", EIO, "Input/output error"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HidrawOnTestbedTest, AnUnpluggedMouseFailsEveryTransferWithNoSuchDevice) {
  testbed_.Unplug();
  EXPECT_FALSE(driver_.SetReportRate(4));
  EXPECT_EQ(driver_.lastError(), "cannot send a feature report to /dev/hidraw2: No such device");
  std::vector<std::uint8_t> map(64, 1);
  EXPECT_FALSE(driver_.SetButtonMap(map.data(), 64));
  EXPECT_EQ(backend_.lastErrorNumber(), ENODEV);
  // No transfer reached the unplugged mouse, so its trace stays empty.
  EXPECT_EQ(test::Received(testbed_.Mouse()), "");
  // Plugged back in, it is found and opened anew.
  testbed_.Plug();
  // The driver does not reconnect on its own after the unplug; OpenDevice has to look for the node
  // again.
  EXPECT_EQ(driver_.OpenDevice(), 1) << driver_.lastError();
  EXPECT_TRUE(driver_.SetReportRate(4));
}

TEST_F(HidrawOnTestbedTest, AClosedLinkSendsNothing) {
  driver_.CloseDevice();
  // With the link closed, the driver fails before anything reaches the backend, and gives its own
  // text.
  EXPECT_FALSE(driver_.SetReportRate(1));
  EXPECT_EQ(driver_.lastFailure(), LinkFailure::kTransferFailed);
  EXPECT_EQ(driver_.lastError(), "the mouse is not open");
  // The backend, asked directly, names the fault too.
  const std::uint8_t report[] = {0x06, 0x01};
  // Given the invalid handle, the backend reports it as -1 and names EBADF's text.
  EXPECT_FALSE(backend_.SetFeature(HidBackend::kInvalidHandle, report, sizeof report));
  EXPECT_EQ(backend_.lastError(), "cannot send a feature report to handle -1: Bad file descriptor");
  EXPECT_EQ(test::Received(testbed_.Mouse()), "");
}

}  // namespace
}  // namespace orbeko
