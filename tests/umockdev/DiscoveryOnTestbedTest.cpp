// Which of the mouse's nodes the device link takes, and why it takes none, when the kernel's nodes are
// missing or refused to the user: the hidraw backend in this process, run as a user without the rule.

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "device/CUSBDriver.h"
#include "device/HidrawBackend.h"
#include "platform/Sleeper.h"
#include "support/MouseTestbed.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::MouseTestbed;
using test::TestbedDescription;
using test::TestbedInterface;

const bool kRoot = ::geteuid() == 0;
// A node as a system without the rule leaves it: root's alone. (Not root, the test's user can only take
// every right away from itself.)
const unsigned kDeniedMode = kRoot ? 0600 : 0;
// Readable by all, writable by its owner: opens for reading only.
const unsigned kReadOnlyMode = kRoot ? 0644 : 0444;

TestbedInterface Vendor(int number, int hidraw, unsigned mode = 0666, bool missing = false) {
  TestbedInterface row{number, 0, 0, hidraw, 2};
  row.mode = mode;
  row.ownerUid = kRoot ? 0 : -1;
  row.nodeMissing = missing;
  return row;
}

struct Opened {
  int result = -1;
  std::string path;
  LinkFailure failure = LinkFailure::kNone;
  std::string error;
};

// Runs `check` on what OpenDevice did as a user without the rule, on a testbed of `description`.
void OpenAsUser(const TestbedDescription& description, const std::function<void(const Opened&)>& check) {
  MouseTestbed testbed(description);
  ASSERT_EQ(testbed.Error(), "");
  testbed.OpenToOthers();
  test::AsUnprivilegedUser({}, [&] {
    HidrawBackend backend;
    RecordingSleeper sleeper;
    CUSBDriver driver(backend, sleeper);
    Opened o;
    o.result = driver.OpenDevice();
    o.path = driver.OpenPath();
    o.failure = driver.lastFailure();
    o.error = driver.lastError();
    check(o);
  });
}

struct FailureCase {
  const char* name;
  TestbedDescription description;
  LinkFailure failure;
  std::string reason;
};

TestbedDescription Mouse(std::vector<TestbedInterface> rows) {
  TestbedDescription d;
  d.interfaces = std::move(rows);
  return d;
}

TestbedDescription OtherMaker() {
  TestbedDescription d = Mouse({Vendor(0, 0)});
  d.vendorId = 0x046D;
  d.productId = 0xC077;
  d.manufacturer = "Logitech";
  return d;
}

class OpenFailureOnTestbedTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OpenFailureOnTestbedTest, SaysWhyTheMouseWasNotOpened) {
  const FailureCase& c = GetParam();
  OpenAsUser(c.description, [&](const Opened& o) {
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.path, "");
    EXPECT_EQ(o.failure, c.failure);
    EXPECT_EQ(o.error, c.reason);
  });
}

INSTANTIATE_TEST_SUITE_P(
    DiscoveryOnTestbedTest, OpenFailureOnTestbedTest,
    ::testing::Values(
        FailureCase{"NoMouse", OtherMaker(), LinkFailure::kNotFound, "no HID interface with USB id 3a5c:7316"},
        FailureCase{"NoVendorChannel", Mouse({{0, 1, 2, 0, 0}, {1, 1, 1, 1, 1}}), LinkFailure::kNotFound,
                    "no interface of the mouse has the vendor channel"},
        FailureCase{"NodeMissing", Mouse({Vendor(0, 0, 0666, true)}), LinkFailure::kOpenFailed,
                    "cannot open /dev/hidraw0 for reading: No such file or directory"},
        FailureCase{"AccessDenied", Mouse({Vendor(0, 0, kDeniedMode)}), LinkFailure::kAccessDenied,
                    "cannot open /dev/hidraw0 for reading: Permission denied"},
        FailureCase{"OnlyReadable", Mouse({Vendor(0, 0, kReadOnlyMode)}), LinkFailure::kAccessDenied,
                    "cannot open /dev/hidraw0 for writing: Permission denied"},
        // Missing access is what the user can mend, so it is named whatever else failed before or after.
        FailureCase{"AccessDeniedOutranksOtherFaults",
                    Mouse({Vendor(0, 0, 0666, true), Vendor(1, 1, kDeniedMode), Vendor(2, 2, 0666, true)}),
                    LinkFailure::kAccessDenied, "cannot open /dev/hidraw1 for reading: Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiscoveryOnTestbedTest, AnInterfaceThatWillNotOpenBothWaysIsPassedOver) {
  OpenAsUser(Mouse({Vendor(0, 0, kReadOnlyMode), Vendor(1, 1, 0666, true), Vendor(2, 2)}), [](const Opened& o) {
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.path, "/dev/hidraw2");
    EXPECT_EQ(o.failure, LinkFailure::kNone);
    EXPECT_EQ(o.error, "");
  });
}

}  // namespace
}  // namespace orbeko
