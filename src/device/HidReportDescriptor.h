#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orbeko {

// A value capability: one Variable main item (or one usage of it) whose fields are wider than one bit.
// For a usage range, `usage` is the range's minimum, the value a Windows caller reads as the usage too.
struct HidValueCap {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  std::uint16_t usageMax = 0;  // equals `usage` unless isRange
  bool isRange = false;
  std::uint8_t reportId = 0;      // 0 when the descriptor declares no report ids
  std::uint16_t reportCount = 0;  // fields this capability covers
  std::uint16_t bitSize = 0;      // bits per field
};

// One top-level collection. The system presents each as an interface of its own with its own list of
// capabilities, so discovery looks at them one by one.
struct HidTopLevelCollection {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  std::vector<HidValueCap> featureValueCaps;  // in descriptor order
};

// Parses a HID report descriptor (short and long items, global state with push and pop, local usages and
// usage ranges, report id/size/count, main items) into the feature value capabilities of each top-level
// collection. Input and output items and one-bit or array fields (button capabilities) are skipped.
class HidReportDescriptor {
 public:
  // 1 when the descriptor is well formed; 0 for a truncated item, a pop without push, an end collection
  // without collection or a collection left open. After a failure the collections are empty.
  int Parse(const std::uint8_t* data, std::size_t size);
  int Parse(const std::vector<std::uint8_t>& data) { return Parse(data.data(), data.size()); }

  const std::vector<HidTopLevelCollection>& collections() const { return collections_; }
  // The feature value capabilities of all collections, in descriptor order.
  std::vector<HidValueCap> FeatureValueCaps() const;

 private:
  std::vector<HidTopLevelCollection> collections_;
};

}  // namespace orbeko
