// OpenDevice over the hidraw backend on fixture trees: which channel it finds in a report descriptor, and
// sysfs entries no kernel makes. Which node it takes among the kernel's, and why it takes none, is tested
// on the mouse's umockdev testbed (tests/umockdev).

#include <gtest/gtest.h>

#include <array>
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

// The driver's own ids, so every node added here passes the id check and only its descriptor
// decides whether it is taken.
constexpr std::uint16_t kVid = CUSBDriver::kVendorId;
constexpr std::uint16_t kPid = CUSBDriver::kProductId;

// A vendor collection (page 0xFF01) holding the given feature items: (usage, report id, count) each, 8 bits.
Bytes VendorCollection(const std::vector<std::array<int, 3>>& items) {
  // Usage Page 0xFF01, Usage 1, Collection (Application), Report Size 8; each item then adds
  // Report ID, Usage, a two-byte little-endian Report Count and Feature (Data, Variable,
  // Absolute). A count of 300 is written as 0x2C 0x01.
  Bytes d = {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08};
  for (const auto& [usage, id, count] : items) {
    d.insert(d.end(), {0x85, static_cast<std::uint8_t>(id), 0x09, static_cast<std::uint8_t>(usage), 0x96,
                       static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8), 0xB1, 0x02});
  }
  // End Collection, so the result is one complete top-level collection.
  d.push_back(0xC0);
  return d;
}

// Joining two collections gives one descriptor with two top-level collections.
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

// Opens through the driver over the fixture tree and returns OpenDevice's result with the path,
// report id and report count the driver then holds.
Opened Open(const HidrawTree& tree) {
  HidrawBackend backend(tree.sysfsRoot(), tree.devRoot());
  RecordingSleeper sleeper;
  CUSBDriver driver(backend, sleeper);
  const int result = driver.OpenDevice();
  return {result, driver.OpenPath(), driver.reportId(), driver.reportCount()};
}

// The 0x21 item is passed over; of the two 0x22 items the first, id 5 with 16 bytes, wins over id
// 6.
TEST(DiscoveryTest, TheFirstMatchingCapabilityGivesIdAndLength) {
  HidrawTree tree;
  tree.Add(0, kVid, kPid, VendorCollection({{0x21, 4, 8}, {0x22, 5, 16}, {0x22, 6, 32}}));
  const Opened o = Open(tree);
  EXPECT_EQ(o.reportId, 5);
  EXPECT_EQ(o.reportCount, 16);
}

// In eleventh the 0x22 item comes after ten others and is never seen, so nothing opens; in tenth
// it replaces the tenth item and counts.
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

// A descriptor without report ids still yields a channel, with id 0.
TEST(DiscoveryTest, ReportIdZeroIsAChannel) {
  HidrawTree tree;
  tree.Add(0, kVid, kPid, EmulatedMouse::VendorReportDescriptor(0, 32));
  const Opened o = Open(tree);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.reportId, 0);
  EXPECT_EQ(o.reportCount, 32);
}

// Count 255 is refused while 254 is taken, so on hidraw1 the first collection (300) is skipped and
// the second one chosen.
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

// hidraw0 has a truncated descriptor, hidraw1's uevent loses its HID_ID line and hidrawX is not
// named hidraw plus a number; only hidraw2 remains.
TEST(DiscoveryTest, BrokenSysfsEntriesAreSkipped) {
  HidrawTree tree;
  const Bytes vendor = VendorCollection({{0x22, 7, 32}});
  tree.Add(0, kVid, kPid, {0x06, 0x01});  // truncated descriptor
  tree.Add(1, kVid, kPid, vendor);
  test::WriteFile(tree.dir() / "sys/class/hidraw/hidraw1/device/uevent", "DRIVER=hid-generic\n");  // no ids
  const std::string good = tree.Add(2, kVid, kPid, vendor);
  test::WriteFile(tree.dir() / "sys/class/hidraw/hidrawX", "");  // not a hidraw name
  EXPECT_EQ(Open(tree).path, good);

  // A sysfs root that does not exist enumerates to nothing rather than failing.
  HidrawBackend missing(tree.dir() / "nothing", tree.devRoot());
  EXPECT_TRUE(missing.Enumerate().empty());
}

// A matching descriptor with no node behind it fails at open and records why; a later successful
// open clears both the failure kind and the message.
TEST(DiscoveryTest, TheLastReasonGoesWhenTheMouseOpens) {
  HidrawTree tree;
  tree.Add(0, kVid, kPid, EmulatedMouse::VendorReportDescriptor(0x06, 32), Node::kMissing);
  HidrawBackend backend(tree.sysfsRoot(), tree.devRoot());
  RecordingSleeper sleeper;
  CUSBDriver driver(backend, sleeper);
  EXPECT_EQ(driver.OpenDevice(), 0);
  EXPECT_EQ(driver.lastFailure(), LinkFailure::kOpenFailed);
  EXPECT_EQ(driver.lastError(), "cannot open " + tree.devRoot() + "/hidraw0 for reading: No such file or directory");
  tree.Add(9, kVid, kPid, EmulatedMouse::VendorReportDescriptor(0x06, 32));
  EXPECT_EQ(driver.OpenDevice(), 1);
  EXPECT_EQ(driver.lastFailure(), LinkFailure::kNone);
  EXPECT_EQ(driver.lastError(), "");
}

// HID_ID holds bus, vendor and product as eight hex digits each; a missing product, a vendor above
// 16 bits (0x0001FFFF) or no HID_ID line makes the parse fail.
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
