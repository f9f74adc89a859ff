// orbeko-ctl without --emulate when the mouse's nodes are not as they should be, a transfer fails in the
// middle of an apply, or other devices are plugged in beside it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CtlRunner.h"
#include "support/MouseTestbed.h"

namespace orbeko {
namespace {

using test::Ctl;
using test::CtlResult;
using test::ListHeader;
using test::ListRow;
using test::MouseTestbed;
using test::TestbedDescription;
using test::TestbedDevice;
using test::TestbedInterface;

const std::string kNoMouse = "orbeko-ctl: no Orbeko mouse (3a5c:7316) found\n";
// The same line when the mouse is there but its node refused: the link's reason follows on it.
std::string NoMouseBecause(const std::string& reason) {
  return "orbeko-ctl: no Orbeko mouse (3a5c:7316) found (" + reason + ")\n";
}
const std::string kAccessMissing =
    "orbeko-ctl: access is missing: install the udev rule 70-orbeko-mouse.rules, see the README\n";

std::vector<std::uint8_t> VendorDescriptor() {
  return EmulatedMouse::VendorReportDescriptor(EmulatedMouse::kDefaultReportId, EmulatedMouse::kDefaultReportCount);
}

// The mouse with its vendor row changed by `change`.
TestbedDescription WithVendorRow(void (*change)(TestbedInterface&)) {
  TestbedDescription d;
  change(d.interfaces[2]);
  return d;
}

std::string Rows(const std::string& vendorNote, const std::string& id = "6", const std::string& length = "33") {
  return ListHeader() + ListRow("/dev/hidraw0", "-", "-", "no vendor channel") +
         ListRow("/dev/hidraw1", "-", "-", "no vendor channel") + ListRow("/dev/hidraw2", id, length, vendorNote);
}

// A vendor node that will not do: what `list` and `version` say, and that commands never reach it.
struct NodeCase {
  const char* name;
  TestbedDescription description;
  std::string listOut;
  std::string versionErr;
  bool opened;  // whether the programs open the vendor node at all (to find out why it fails)
};

class VendorNodeTest : public ::testing::TestWithParam<NodeCase> {};

TEST_P(VendorNodeTest, IsExplainedAndLeftAlone) {
  const NodeCase& c = GetParam();
  MouseTestbed testbed(c.description);
  ASSERT_EQ(testbed.Error(), "");
  test::TempDir data;
  const CtlResult list = Ctl(data.path(), {"list"});
  EXPECT_EQ(list.status, 1);
  EXPECT_EQ(list.out, c.listOut);
  EXPECT_EQ(list.err, kNoMouse);
  const CtlResult version = Ctl(data.path(), {"version"});
  EXPECT_EQ(version.status, 1);
  EXPECT_EQ(version.out, "");
  EXPECT_EQ(version.err, c.versionErr);
  EXPECT_EQ(testbed.Opens(testbed.VendorIndex()) > 0, c.opened);
  EXPECT_TRUE(testbed.Mouse().Transfers().empty());
}

const std::string kMissingReason = "cannot open /dev/hidraw2 for reading: No such file or directory";

INSTANTIATE_TEST_SUITE_P(
    CtlAccessOnTestbedTest, VendorNodeTest,
    ::testing::Values(
        // sysfs lists it, but the node went (unplugged between the look at sysfs and the open, or never made).
        NodeCase{"NodeGoneBeforeTheOpen", WithVendorRow([](TestbedInterface& r) { r.nodeMissing = true; }),
                 Rows(kMissingReason), NoMouseBecause(kMissingReason), false},
        NodeCase{"EmptyDescriptor",
                 WithVendorRow([](TestbedInterface& r) { r.descriptor = std::vector<std::uint8_t>{}; }),
                 Rows("report descriptor not readable", "-", "-"), kNoMouse, false},
        NodeCase{"DescriptorCutShort", WithVendorRow([](TestbedInterface& r) {
                   const auto whole = VendorDescriptor();
                   r.descriptor = std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 2);
                 }),
                 Rows("invalid report descriptor", "-", "-"), kNoMouse, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CtlAccessOnTestbedTest, ANodeTheUserMayNotOpenNamesTheReasonAndTheRule) {
  // As on a system without the rule: the nodes belong to root, for root alone.
  TestbedDescription d;
  for (auto& row : d.interfaces) {
    row.mode = ::geteuid() == 0 ? 0600 : 0;
    row.ownerUid = ::geteuid() == 0 ? 0 : -1;
  }
  MouseTestbed testbed(d);
  ASSERT_EQ(testbed.Error(), "");
  testbed.OpenToOthers();
  test::TempDir data;
  test::TempDir io;
  const std::string reason = "cannot open /dev/hidraw2 for reading: Permission denied";
  test::AsUnprivilegedUser({data.path(), io.path()}, [&] {
    const CtlResult list = Ctl(data.path(), {"list"}, io.path());
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out, Rows(reason));
    EXPECT_EQ(list.err, kNoMouse + kAccessMissing);
    const CtlResult version = Ctl(data.path(), {"version"}, io.path());
    EXPECT_EQ(version.status, 1);
    EXPECT_EQ(version.err, NoMouseBecause(reason) + kAccessMissing);
    const CtlResult apply = Ctl(data.path(), {"apply"}, io.path());
    EXPECT_EQ(apply.status, 1);
    EXPECT_EQ(apply.err, NoMouseBecause(reason) + kAccessMissing);
  });
  EXPECT_TRUE(testbed.Mouse().Transfers().empty());
}

// A transfer refused in the middle of an apply: the failure with the kernel's reason, nothing saved, and
// the next apply goes through.
struct MidApplyCase {
  const char* name;
  int error;
  void (*refuse)(EmulatedMouse&);
  std::string failure;  // the apply step's text and the link's reason, one whole line
};

class MidApplyFailureTest : public ::testing::TestWithParam<MidApplyCase> {};

TEST_P(MidApplyFailureTest, SaysWhyAndSavesNothing) {
  const MidApplyCase& c = GetParam();
  MouseTestbed testbed;
  ASSERT_EQ(testbed.Error(), "");
  test::TempDir data;
  ASSERT_EQ(Ctl(data.path(), {"apply"}).status, 0);
  const auto before = test::FilesUnder(data.path());
  ASSERT_FALSE(before.empty());

  testbed.SetFailureErrno(c.error);
  c.refuse(testbed.Mouse());
  const CtlResult failed = Ctl(data.path(), {"apply"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find(c.failure), std::string::npos) << failed.err;
  EXPECT_EQ(failed.err.find("saved"), std::string::npos) << failed.err;
  EXPECT_EQ(test::FilesUnder(data.path()), before);

  testbed.Mouse().ClearTransfers();
  const CtlResult again = Ctl(data.path(), {"--trace-hid", "apply"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(test::TraceLines(again.err), test::Received(testbed.Mouse()));
  EXPECT_EQ(test::TraceLines(again.err).find("failed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    CtlAccessOnTestbedTest, MidApplyFailureTest,
    ::testing::Values(
        MidApplyCase{"IoctlIoError", EIO, [](EmulatedMouse& m) { m.FailCommand(0x0C, 1); },
                     "orbeko-ctl: Write mouse LED color failed. (cannot send a feature report to /dev/hidraw2: "
                     "Input/output error)\n"},
        MidApplyCase{"IoctlStall", EPIPE, [](EmulatedMouse& m) { m.FailCommand(0x0C, 1); },
                     "orbeko-ctl: Write mouse LED color failed. (cannot send a feature report to /dev/hidraw2: "
                     "Broken pipe)\n"},
        MidApplyCase{"MapWriteStall", EPIPE, [](EmulatedMouse& m) { m.FailDataReports(0x12, 1); },
                     "orbeko-ctl: write mousekey metix fail. (cannot write an output report to /dev/hidraw2: "
                     "Broken pipe)\n"},
        MidApplyCase{"WriteIoError", EIO, [](EmulatedMouse& m) { m.FailDataReports(0x11, 1); },
                     "orbeko-ctl: Write mouse DPI failed. (cannot write an output report to /dev/hidraw2: "
                     "Input/output error)\n"},
        MidApplyCase{"WriteStall", EPIPE, [](EmulatedMouse& m) { m.FailDataReports(0x11, 1); },
                     "orbeko-ctl: Write mouse DPI failed. (cannot write an output report to /dev/hidraw2: "
                     "Broken pipe)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A device of another maker on the bus.
TestbedDevice Other(std::uint16_t productId, const char* product, const char* port, TestbedInterface row) {
  TestbedDevice d;
  d.vendorId = 0x046D;
  d.productId = productId;
  d.manufacturer = "Logitech";
  d.product = product;
  d.usbPath = port;
  d.usbName = std::strrchr(port, '/') + 1;
  d.hidSequence = 1 + row.hidraw;
  d.interfaces = {row};
  return d;
}

TEST(CtlAccessOnTestbedTest, AnotherMakersMouseAndAKeyboardAreNeverOpened) {
  TestbedDescription d;
  d.interfaces = {{0, 1, 2, 2, 0}, {1, 1, 1, 3, 1}, {2, 0, 0, 4, 2}};
  // The other mouse even carries a collection laid out like ours: its ids keep it out.
  d.others = {Other(0xC077, "USB Optical Mouse", "pci0000:00/0000:00:14.0/usb1/1-3", {0, 1, 2, 0, 2}),
              Other(0xC31C, "USB Keyboard", "pci0000:00/0000:00:14.0/usb1/1-4", {0, 1, 1, 1, 1})};
  MouseTestbed testbed(d);
  ASSERT_EQ(testbed.Error(), "");
  test::TempDir data;
  const CtlResult list = Ctl(data.path(), {"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, ListHeader() + ListRow("/dev/hidraw2", "-", "-", "no vendor channel") +
                          ListRow("/dev/hidraw3", "-", "-", "no vendor channel") +
                          ListRow("/dev/hidraw4", "6", "33", "opened"));
  const CtlResult apply = Ctl(data.path(), {"apply"});
  EXPECT_EQ(apply.status, 0) << apply.err;
  EXPECT_FALSE(testbed.Mouse().Transfers().empty());
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(testbed.Opens(i), 0) << testbed.Node(i);
  EXPECT_GT(testbed.Opens(testbed.VendorIndex()), 0);
}

TEST(CtlAccessOnTestbedTest, NoMouseAmongOtherDevices) {
  // Only another maker's mouse is plugged in, with a collection laid out like ours.
  TestbedDescription d;
  static_cast<TestbedDevice&>(d) =
      Other(0xC077, "USB Optical Mouse", "pci0000:00/0000:00:14.0/usb1/1-3", {0, 1, 2, 0, 2});
  MouseTestbed testbed(d);
  ASSERT_EQ(testbed.Error(), "");
  test::TempDir data;
  for (const char* command : {"list", "version"}) {
    const CtlResult r = Ctl(data.path(), {command});
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.err, kNoMouse) << command;
  }
  EXPECT_EQ(testbed.Opens(0), 0);
}

TEST(CtlAccessOnTestbedTest, OfTwoMiceTheFirstInNodeOrderIsUsedAndListSaysWhich) {
  // The mouse plugged in first got hidraw8-10, the second hidraw5-7: the node numbers decide, in numeric
  // order (hidraw7 before hidraw10), not the order of plugging or of the names. The first one's vendor
  // collection has another layout, which list shows as well.
  TestbedDescription d;
  d.interfaces = {{0, 1, 2, 8, 0}, {1, 1, 1, 9, 1}, {2, 0, 0, 10, 2, EmulatedMouse::VendorReportDescriptor(7, 8)}};
  TestbedDevice second;
  second.usbPath = "pci0000:00/0000:00:14.0/usb1/1-3";
  second.usbName = "1-3";
  second.hidSequence = 7;
  second.interfaces = {{0, 1, 2, 5, 0}, {1, 1, 1, 6, 1}, {2, 0, 0, 7, 2}};
  d.others = {second};
  MouseTestbed testbed(d);
  ASSERT_EQ(testbed.Error(), "");
  test::TempDir data;
  const CtlResult list = Ctl(data.path(), {"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out,
            ListHeader() + ListRow("/dev/hidraw5", "-", "-", "no vendor channel") +
                ListRow("/dev/hidraw6", "-", "-", "no vendor channel") + ListRow("/dev/hidraw7", "6", "33", "opened") +
                ListRow("/dev/hidraw8", "-", "-", "no vendor channel") +
                ListRow("/dev/hidraw9", "-", "-", "no vendor channel") + ListRow("/dev/hidraw10", "7", "9", ""));
  const CtlResult version = Ctl(data.path(), {"version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_FALSE(testbed.Mouse(1).Transfers().empty());
  EXPECT_TRUE(testbed.Mouse(0).Transfers().empty());
  EXPECT_EQ(testbed.Opens(testbed.VendorIndex()), 0);
}

}  // namespace
}  // namespace orbeko
