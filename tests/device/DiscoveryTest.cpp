// OpenDevice over the hidraw backend on fixture trees: which interface and which channel it picks.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "device/CUSBDriver.h"
#include "device/EmulatedMouse.h"
#include "device/HidFixtures.h"
#include "device/HidrawBackend.h"
#include "platform/Sleeper.h"

namespace orbeko {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::HidrawTree;
using Node = HidrawTree::Node;

constexpr std::uint16_t kVid = CUSBDriver::kVendorId;
constexpr std::uint16_t kPid = CUSBDriver::kProductId;

// A vendor collection (page 0xFF01) holding the given feature items: (usage, report id, count) each, 8 bits.
Bytes VendorCollection(const std::vector<std::array<int, 3>>& items) {
  Bytes d = {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08};
  for (const auto& [usage, id, count] : items) {
    d.insert(d.end(), {0x85, static_cast<std::uint8_t>(id), 0x09, static_cast<std::uint8_t>(usage), 0x96,
                       static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8), 0xB1, 0x02});
  }
  d.push_back(0xC0);
  return d;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Opened {
  int result;
  std::string path;
  int reportId;
  int reportCount;
};

Opened Open(const HidrawTree& tree) {
  HidrawBackend backend(tree.sysfsRoot(), tree.devRoot());
  RecordingSleeper sleeper;
  CUSBDriver driver(backend, sleeper);
  const int result = driver.OpenDevice();
  return {result, driver.OpenPath(), driver.reportId(), driver.reportCount()};
}

TEST(DiscoveryTest, OnlyTheVendorInterfaceOfTheMouseIsOpened) {
  HidrawTree tree;
  const Bytes vendor = EmulatedMouse::VendorReportDescriptor(0x06, 32);
  tree.Add(0, 0x046D, 0xC077, vendor);  // another maker's device with the same layout
  tree.Add(1, kVid, kPid, test::LoadHidFixture("boot-mouse-hid111.hex"));
  tree.Add(2, kVid, kPid, test::LoadHidFixture("boot-keyboard-hid111.hex"));
  const std::string path = tree.Add(3, kVid, kPid, vendor);
  const Opened o = Open(tree);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.path, path);
  EXPECT_EQ(o.reportId, 0x06);
  EXPECT_EQ(o.reportCount, 32);
}

TEST(DiscoveryTest, InterfacesAreTriedInNumericOrder) {
  HidrawTree tree;
  const std::string second = tree.Add(2, kVid, kPid, VendorCollection({{0x22, 2, 16}}));
  tree.Add(10, kVid, kPid, VendorCollection({{0x22, 10, 16}}));
  EXPECT_EQ(Open(tree).path, second);
}

TEST(DiscoveryTest, TheFirstMatchingCapabilityGivesIdAndLength) {
  HidrawTree tree;
  tree.Add(0, kVid, kPid, VendorCollection({{0x21, 4, 8}, {0x22, 5, 16}, {0x22, 6, 32}}));
  const Opened o = Open(tree);
  EXPECT_EQ(o.reportId, 5);
  EXPECT_EQ(o.reportCount, 16);
}

TEST(DiscoveryTest, OnlyTheFirstTenCapabilitiesOfACollectionCount) {
  std::vector<std::array<int, 3>> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({0x30 + i, 1, 4});
  auto eleventh = ten;
  eleventh.push_back({0x22, 2, 32});
  auto tenth = ten;
  tenth.back() = {0x22, 2, 32};

  HidrawTree tree;
  tree.Add(0, kVid, kPid, VendorCollection(eleventh));
  EXPECT_EQ(Open(tree).result, 0);
  // Each top-level collection is examined on its own.
  const std::string path = tree.Add(1, kVid, kPid, Join(VendorCollection(ten), VendorCollection(tenth)));
  EXPECT_EQ(Open(tree).path, path);
}

TEST(DiscoveryTest, AnInterfaceThatOpensOnlyForReadingIsPassedOver) {
  HidrawTree tree;
  const Bytes vendor = VendorCollection({{0x22, 7, 32}});
  tree.Add(0, kVid, kPid, vendor, Node::kReadOnly);
  tree.Add(1, kVid, kPid, vendor, Node::kMissing);
  const std::string good = tree.Add(2, kVid, kPid, vendor);
  EXPECT_EQ(Open(tree).path, good);

  HidrawTree none;
  none.Add(0, kVid, kPid, vendor, Node::kReadOnly);
  const Opened o = Open(none);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.path, "");
}

TEST(DiscoveryTest, ReportIdZeroIsAChannel) {
  HidrawTree tree;
  tree.Add(0, kVid, kPid, EmulatedMouse::VendorReportDescriptor(0, 32));
  const Opened o = Open(tree);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.reportId, 0);
  EXPECT_EQ(o.reportCount, 32);
}

TEST(DiscoveryTest, AReportLongerThanTheBuffersIsPassedOver) {
  HidrawTree tree;
  tree.Add(0, kVid, kPid, VendorCollection({{0x22, 1, 255}}));
  EXPECT_EQ(Open(tree).result, 0);
  tree.Add(1, kVid, kPid, Join(VendorCollection({{0x22, 2, 300}}), VendorCollection({{0x22, 3, 254}})));
  const Opened o = Open(tree);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.reportId, 3);
  EXPECT_EQ(o.reportCount, 254);
}

TEST(DiscoveryTest, BrokenSysfsEntriesAreSkipped) {
  HidrawTree tree;
  const Bytes vendor = VendorCollection({{0x22, 7, 32}});
  tree.Add(0, kVid, kPid, {0x06, 0x01});  // truncated descriptor
  tree.Add(1, kVid, kPid, vendor);
  test::WriteFile(tree.dir() / "sys/class/hidraw/hidraw1/device/uevent", "DRIVER=hid-generic\n");  // no ids
  const std::string good = tree.Add(2, kVid, kPid, vendor);
  test::WriteFile(tree.dir() / "sys/class/hidraw/hidrawX", "");  // not a hidraw name
  EXPECT_EQ(Open(tree).path, good);

  HidrawBackend missing(tree.dir() / "nothing", tree.devRoot());
  EXPECT_TRUE(missing.Enumerate().empty());
}

// The hidraw backend, with chosen nodes refused as a user without the udev rule sees them.
class DenyingBackend final : public HidBackend {
 public:
  DenyingBackend(const HidrawTree& tree, std::set<std::string> denied)
      : inner_(tree.sysfsRoot(), tree.devRoot()), denied_(std::move(denied)) {}
  std::vector<HidInterfaceInfo> Enumerate() override { return inner_.Enumerate(); }
  int Open(const std::string& path, HidAccess access) override {
    deniedLast_ = denied_.count(path) > 0;
    if (deniedLast_) {
      denial_ = "cannot open " + path + " for reading: Permission denied";
      return kInvalidHandle;
    }
    return inner_.Open(path, access);
  }
  void Close(int handle) override { inner_.Close(handle); }
  bool SetFeature(int h, const std::uint8_t* r, std::size_t n) override { return inner_.SetFeature(h, r, n); }
  bool GetFeature(int h, std::uint8_t* r, std::size_t n) override { return inner_.GetFeature(h, r, n); }
  bool WriteOutput(int h, const std::uint8_t* r, std::size_t n) override { return inner_.WriteOutput(h, r, n); }
  std::string lastError() const override { return deniedLast_ ? denial_ : inner_.lastError(); }
  int lastErrorNumber() const override { return deniedLast_ ? EACCES : inner_.lastErrorNumber(); }

 private:
  HidrawBackend inner_;
  std::set<std::string> denied_;
  bool deniedLast_ = false;
  std::string denial_;
};

struct FailureCase {
  const char* name;
  // Fills the tree; returns the nodes to refuse.
  std::function<std::set<std::string>(HidrawTree&)> build;
  LinkFailure failure;
  std::string reason;  // "@" stands for the device folder
};

class OpenFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OpenFailureTest, SaysWhyTheMouseWasNotOpened) {
  const FailureCase& c = GetParam();
  HidrawTree tree;
  DenyingBackend backend(tree, c.build(tree));
  RecordingSleeper sleeper;
  CUSBDriver driver(backend, sleeper);
  EXPECT_EQ(driver.OpenDevice(), 0);
  EXPECT_EQ(driver.lastFailure(), c.failure);
  EXPECT_EQ(driver.accessDenied(), c.failure == LinkFailure::kAccessDenied);
  std::string reason = c.reason;
  if (const auto at = reason.find('@'); at != std::string::npos) reason.replace(at, 1, tree.devRoot());
  EXPECT_EQ(driver.lastError(), reason);

  // Once the mouse opens, the old reason is gone.
  tree.Add(9, kVid, kPid, EmulatedMouse::VendorReportDescriptor(0x06, 32));
  EXPECT_EQ(driver.OpenDevice(), 1);
  EXPECT_EQ(driver.lastFailure(), LinkFailure::kNone);
  EXPECT_EQ(driver.lastError(), "");
}

const Bytes kVendor = EmulatedMouse::VendorReportDescriptor(0x06, 32);

INSTANTIATE_TEST_SUITE_P(
    DiscoveryTest, OpenFailureTest,
    ::testing::Values(
        FailureCase{"NoMouse",
                    [](HidrawTree& t) {
                      t.Add(0, 0x046D, 0xC077, kVendor);
                      return std::set<std::string>{};
                    },
                    LinkFailure::kNotFound, "the mouse was not found (no HID interface with USB id 3a5c:7316)"},
        FailureCase{"NoVendorChannel",
                    [](HidrawTree& t) {
                      t.Add(0, kVid, kPid, test::LoadHidFixture("boot-mouse-hid111.hex"));
                      return std::set<std::string>{};
                    },
                    LinkFailure::kNotFound, "the mouse was found, but none of its interfaces has the vendor channel"},
        FailureCase{"NodeMissing",
                    [](HidrawTree& t) {
                      t.Add(0, kVid, kPid, kVendor, Node::kMissing);
                      return std::set<std::string>{};
                    },
                    LinkFailure::kOpenFailed, "cannot open @/hidraw0 for reading: No such file or directory"},
        FailureCase{"NodeOpensOnlyForReading",
                    [](HidrawTree& t) {
                      t.Add(0, kVid, kPid, kVendor, Node::kReadOnly);
                      return std::set<std::string>{};
                    },
                    LinkFailure::kOpenFailed, "cannot open @/hidraw0 for writing: Is a directory"},
        FailureCase{"AccessDenied", [](HidrawTree& t) { return std::set<std::string>{t.Add(0, kVid, kPid, kVendor)}; },
                    LinkFailure::kAccessDenied, "cannot open @/hidraw0 for reading: Permission denied"},
        // Missing access is what the user can mend, so it is named whatever else failed before or after.
        FailureCase{"AccessDeniedOutranksOtherFaults",
                    [](HidrawTree& t) {
                      t.Add(0, kVid, kPid, kVendor, Node::kMissing);
                      const std::string denied = t.Add(1, kVid, kPid, kVendor);
                      t.Add(2, kVid, kPid, kVendor, Node::kReadOnly);
                      return std::set<std::string>{denied};
                    },
                    LinkFailure::kAccessDenied, "cannot open @/hidraw1 for reading: Permission denied"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(DiscoveryTest, UeventIds) {
  std::uint16_t v = 0;
  std::uint16_t p = 0;
  EXPECT_TRUE(HidrawBackend::ParseUevent("DRIVER=x\nHID_ID=0003:00003A5C:00007316\nHID_NAME=y\n", v, p));
  EXPECT_EQ(v, 0x3A5C);
  EXPECT_EQ(p, 0x7316);
  EXPECT_FALSE(HidrawBackend::ParseUevent("HID_ID=0003:00003A5C\n", v, p));
  EXPECT_FALSE(HidrawBackend::ParseUevent("HID_ID=0003:0001FFFF:00007316\n", v, p));
  EXPECT_FALSE(HidrawBackend::ParseUevent("HID_NAME=x\n", v, p));
}

}  // namespace
}  // namespace orbeko
