#include "device/HidReportDescriptor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "device/EmulatedMouse.h"
#include "device/HidFixtures.h"

namespace orbeko {

// What a test expects of one capability.
struct Cap {
  std::uint16_t page, usage, usageMax;
  bool range;
  std::uint8_t reportId;
  std::uint16_t count, bits;
  bool operator==(const Cap&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Cap& c) {
  return os << std::hex << "{page 0x" << c.page << " usage 0x" << c.usage << "..0x" << c.usageMax
            << (c.range ? " range" : "") << " id 0x" << int(c.reportId) << std::dec << " count " << c.count << " bits "
            << c.bits << "}";
}

struct Collection {
  std::uint16_t page, usage;
  std::vector<Cap> caps;
  bool operator==(const Collection&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Collection& c) {
  os << std::hex << "collection 0x" << c.page << "/0x" << c.usage << std::dec << " [";
  for (const auto& cap : c.caps) os << cap << " ";
  return os << "]";
}

namespace {

std::vector<Collection> Parsed(const std::vector<std::uint8_t>& bytes, int* result = nullptr) {
  HidReportDescriptor d;
  const int ok = d.Parse(bytes);
  if (result) *result = ok;
  std::vector<Collection> out;
  for (const auto& c : d.collections()) {
    Collection col{c.usagePage, c.usage, {}};
    for (const auto& v : c.featureValueCaps) {
      col.caps.push_back({v.usagePage, v.usage, v.usageMax, v.isRange, v.reportId, v.reportCount, v.bitSize});
    }
    out.push_back(col);
  }
  return out;
}

struct FixtureCase {
  const char* file;
  std::vector<Collection> expected;
};

class DescriptorFixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(DescriptorFixtureTest, GivesTheFeatureValueCapabilitiesOfEachTopLevelCollection) {
  int ok = 0;
  EXPECT_EQ(Parsed(test::LoadHidFixture(GetParam().file), &ok), GetParam().expected);
  EXPECT_EQ(ok, 1);
}

INSTANTIATE_TEST_SUITE_P(
    RealDevices, DescriptorFixtureTest,
    ::testing::Values(
        FixtureCase{"boot-mouse-hid111.hex", {{0x01, 0x02, {}}}},
        FixtureCase{"boot-keyboard-hid111.hex", {{0x01, 0x06, {}}}},
        FixtureCase{"pixart-optical-mouse-093a-2510.hex", {{0x01, 0x02, {}}}},
        // Two-bit multipliers count as values; the one-bit vendor field is a button, padding is nothing.
        FixtureCase{
            "microsoft-transceiver-v9-045e-07a5.hex",
            {{0x01, 0x02, {{0x01, 0x48, 0x48, false, 0x12, 1, 2}, {0x01, 0x48, 0x48, false, 0x12, 1, 2}}},
             {0x0C, 0x01, {{0xFF00, 0xFF06, 0xFF06, false, 0x17, 1, 2}, {0xFF00, 0xFF0F, 0xFF0F, false, 0x17, 1, 2}}}}},
        FixtureCase{"apple-magic-keyboard-jis-05ac-0267.hex",
                    {{0x01, 0x06, {{0xFF02, 0x55, 0x55, false, 0x55, 64, 8}}}, {0xFF00, 0x14, {}}}},
        FixtureCase{"kernel-doc-five-collections.hex",
                    {{0x01, 0x02, {}},
                     {0x01, 0x02, {}},
                     {0x01, 0x07, {}},
                     {0x0C, 0x01, {}},
                     {0x0C, 0x01, {{0x0C, 0x05, 0x05, false, 0x03, 2, 8}}}}}),
    [](const auto& info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

TEST(HidReportDescriptorTest, VendorInterfaceOfTheMouse) {
  EXPECT_EQ(Parsed(EmulatedMouse::VendorReportDescriptor(0x06, 32)),
            (std::vector<Collection>{{0x0C, 0x01, {}}, {0xFF01, 0x01, {{0xFF01, 0x22, 0x22, false, 0x06, 32, 8}}}}));
  // Without report ids, and with a count that needs a two-byte item.
  EXPECT_EQ(Parsed(EmulatedMouse::VendorReportDescriptor(0, 300)),
            (std::vector<Collection>{{0xFF01, 0x01, {{0xFF01, 0x22, 0x22, false, 0, 300, 8}}}}));
}

struct SyntheticCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::vector<Cap> caps;  // of the single top-level collection
};

class SyntheticDescriptorTest : public ::testing::TestWithParam<SyntheticCase> {};

TEST_P(SyntheticDescriptorTest, Caps) {
  int ok = 0;
  const auto collections = Parsed(GetParam().bytes, &ok);
  ASSERT_EQ(ok, 1);
  ASSERT_EQ(collections.size(), 1u);
  EXPECT_EQ(collections[0].caps, GetParam().caps);
}

// Application collection of the vendor page, closed by the case's last byte.
std::vector<std::uint8_t> Vendor(std::vector<std::uint8_t> body) {
  std::vector<std::uint8_t> d = {0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01};
  d.insert(d.end(), body.begin(), body.end());
  d.push_back(0xC0);
  return d;
}

INSTANTIATE_TEST_SUITE_P(
    Items, SyntheticDescriptorTest,
    ::testing::Values(
        // Push keeps page, id, size and count; what changes in between is undone by the pop.
        SyntheticCase{"push_pop",
                      Vendor({0x85, 0x07, 0x75, 0x08, 0x95, 0x10, 0xA4, 0x05, 0x01, 0x85, 0x09, 0x75,
                              0x10, 0x95, 0x01, 0x09, 0x30, 0xB1, 0x02, 0xB4, 0x09, 0x22, 0xB1, 0x02}),
                      {{0x01, 0x30, 0x30, false, 0x09, 1, 16}, {0xFF01, 0x22, 0x22, false, 0x07, 16, 8}}},
        // A long item is stepped over.
        SyntheticCase{
            "long_item",
            Vendor({0x85, 0x05, 0xFE, 0x03, 0x10, 0xB1, 0x02, 0x09, 0x75, 0x08, 0x95, 0x04, 0x09, 0x22, 0xB1, 0x02}),
            {{0xFF01, 0x22, 0x22, false, 0x05, 4, 8}}},
        // Each usage covers one field, a range as many as it names, the last usage the rest.
        SyntheticCase{"usages_and_ranges",
                      Vendor({0x75, 0x08, 0x95, 0x06, 0x09, 0x10, 0x19, 0x20, 0x29, 0x21, 0x09, 0x22, 0xB1, 0x02}),
                      {{0xFF01, 0x10, 0x10, false, 0, 1, 8},
                       {0xFF01, 0x20, 0x21, true, 0, 2, 8},
                       {0xFF01, 0x22, 0x22, false, 0, 3, 8}}},
        // More usages than fields: the extra usages are dropped.
        SyntheticCase{"more_usages_than_fields",
                      Vendor({0x75, 0x08, 0x95, 0x02, 0x09, 0x10, 0x09, 0x11, 0x09, 0x12, 0xB1, 0x02}),
                      {{0xFF01, 0x10, 0x10, false, 0, 1, 8}, {0xFF01, 0x11, 0x11, false, 0, 1, 8}}},
        // A 4-byte usage carries its own page; a short usage takes the page in force at the main item.
        SyntheticCase{"extended_and_late_page",
                      Vendor({0x75, 0x08, 0x95, 0x01, 0x05, 0x01, 0x0B, 0x22, 0x00, 0x01,
                              0xFF, 0xB1, 0x02, 0x09, 0x22, 0x06, 0x02, 0xFF, 0xB1, 0x02}),
                      {{0xFF01, 0x22, 0x22, false, 0, 1, 8}, {0xFF02, 0x22, 0x22, false, 0, 1, 8}}},
        // Arrays, one-bit fields, constant padding and zero counts are no value capabilities; a data
        // field without usage is one, with usage 0.
        SyntheticCase{"not_values",
                      Vendor({0x75, 0x08, 0x95, 0x02, 0x09, 0x22, 0xB1, 0x00, 0x75, 0x01, 0x09, 0x22, 0xB1, 0x02,
                              0x75, 0x08, 0xB1, 0x01, 0x95, 0x00, 0x09, 0x22, 0xB1, 0x02, 0x95, 0x03, 0xB1, 0x02}),
                      {{0xFF01, 0x00, 0x00, false, 0, 3, 8}}},
        // Input and output items give no feature capabilities.
        SyntheticCase{"input_output_ignored",
                      Vendor({0x75, 0x08, 0x95, 0x20, 0x09, 0x22, 0x81, 0x02, 0x09, 0x22, 0x91, 0x02}),
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HidReportDescriptorTest, ItemsOutsideEveryCollectionBelongToNone) {
  const std::vector<std::uint8_t> d = {0x06, 0x01, 0xFF, 0x75, 0x08, 0x95, 0x01, 0x09,
                                       0x22, 0xB1, 0x02, 0x09, 0x01, 0xA1, 0x01, 0xC0};
  int ok = 0;
  EXPECT_EQ(Parsed(d, &ok), (std::vector<Collection>{{0xFF01, 0x01, {}}}));
  EXPECT_EQ(ok, 1);
}

TEST(HidReportDescriptorTest, MalformedDescriptorsAreRefused) {
  const std::vector<std::vector<std::uint8_t>> bad = {
      {0x06, 0x01},                                // truncated item
      {0xFE, 0x05, 0x00, 0x01},                    // truncated long item
      {0xB4},                                      // pop without push
      {0xC0},                                      // end collection without collection
      {0x09, 0x01, 0xA1, 0x01, 0x09, 0x22},        // collection left open
      {0x09, 0x01, 0xA1, 0x01, 0xC0, 0xC0, 0xA1},  // extra end collection
  };
  for (const auto& bytes : bad) {
    HidReportDescriptor d;
    EXPECT_EQ(d.Parse(bytes), 0) << ::testing::PrintToString(bytes);
    EXPECT_TRUE(d.collections().empty());
  }
  HidReportDescriptor empty;
  EXPECT_EQ(empty.Parse(nullptr, 0), 1);
  EXPECT_TRUE(empty.collections().empty());
}

}  // namespace
}  // namespace orbeko
