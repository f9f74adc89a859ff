#include "device/HidReportDescriptor.h"

#include <algorithm>

namespace orbeko {

namespace {

// Item types and tags of the HID report descriptor's short items.
constexpr int kTypeMain = 0;
constexpr int kTypeGlobal = 1;
constexpr int kTypeLocal = 2;

constexpr int kMainInput = 0x8;
constexpr int kMainOutput = 0x9;
constexpr int kMainCollection = 0xA;
constexpr int kMainFeature = 0xB;
constexpr int kMainEndCollection = 0xC;

constexpr int kGlobalUsagePage = 0x0;
constexpr int kGlobalReportSize = 0x7;
constexpr int kGlobalReportId = 0x8;
constexpr int kGlobalReportCount = 0x9;
constexpr int kGlobalPush = 0xA;
constexpr int kGlobalPop = 0xB;

constexpr int kLocalUsage = 0x0;
constexpr int kLocalUsageMinimum = 0x1;
constexpr int kLocalUsageMaximum = 0x2;

constexpr std::uint8_t kLongItemPrefix = 0xFE;

constexpr std::uint32_t kMainConstant = 0x01;
constexpr std::uint32_t kMainVariable = 0x02;

struct GlobalState {
  std::uint16_t usagePage = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint8_t reportId = 0;
};

// A usage as written: 1- and 2-byte usages take the usage page in force at the main item, 4-byte
// (extended) usages carry their own page in the high half.
struct LocalUsage {
  std::uint32_t value = 0;
  bool extended = false;
};

struct UsageEntry {
  LocalUsage first;
  LocalUsage last;  // equals first for a single usage
  bool isRange = false;
};

struct LocalState {
  std::vector<UsageEntry> usages;
  bool hasMinimum = false;
  bool hasMaximum = false;
  LocalUsage minimum;
  LocalUsage maximum;

  void Clear() { *this = LocalState(); }

  // A minimum and a maximum make a range, in whichever order they came.
  void CompleteRange() {
    if (hasMinimum && hasMaximum) {
      usages.push_back({minimum, maximum, true});
      hasMinimum = hasMaximum = false;
    }
  }

  // An unpaired minimum or maximum counts as a single usage.
  void FlushOrphans() {
    if (hasMinimum) usages.push_back({minimum, minimum, false});
    if (hasMaximum) usages.push_back({maximum, maximum, false});
    hasMinimum = hasMaximum = false;
  }
};

std::uint16_t PageOf(const LocalUsage& u, std::uint16_t currentPage) {
  return u.extended ? static_cast<std::uint16_t>(u.value >> 16) : currentPage;
}

std::uint16_t IdOf(const LocalUsage& u) {
  return static_cast<std::uint16_t>(u.value & 0xFFFF);
}

// Adds the value capabilities of one Feature main item. Each usage covers one field, a range as many
// fields as it has usages; the last usage takes every field that is left.
void AddFeatureValueCaps(const GlobalState& global, const LocalState& local, std::uint32_t flags,
                         std::vector<HidValueCap>& caps) {
  if (!(flags & kMainVariable) || global.reportSize <= 1) return;  // arrays and one-bit fields are buttons
  std::uint32_t remaining = global.reportCount;
  if (remaining == 0) return;

  HidValueCap cap;
  cap.reportId = global.reportId;
  cap.bitSize = static_cast<std::uint16_t>(std::min<std::uint32_t>(global.reportSize, 0xFFFF));

  if (local.usages.empty()) {
    if (flags & kMainConstant) return;  // padding
    cap.usagePage = global.usagePage;
    cap.reportCount = static_cast<std::uint16_t>(std::min<std::uint32_t>(remaining, 0xFFFF));
    caps.push_back(cap);
    return;
  }

  for (std::size_t i = 0; i < local.usages.size() && remaining > 0; ++i) {
    const UsageEntry& entry = local.usages[i];
    const bool last = i + 1 == local.usages.size();
    std::uint32_t take = 1;
    if (entry.isRange) {
      const std::uint32_t lo = IdOf(entry.first);
      const std::uint32_t hi = IdOf(entry.last);
      take = hi >= lo ? hi - lo + 1 : 1;
    }
    take = last ? remaining : std::min(take, remaining);

    cap.usagePage = PageOf(entry.first, global.usagePage);
    cap.usage = IdOf(entry.first);
    cap.usageMax = IdOf(entry.last);
    cap.isRange = entry.isRange;
    cap.reportCount = static_cast<std::uint16_t>(std::min<std::uint32_t>(take, 0xFFFF));
    caps.push_back(cap);
    remaining -= take;
  }
}

}  // namespace

int HidReportDescriptor::Parse(const std::uint8_t* data, std::size_t size) {
  collections_.clear();
  if (!data && size) return 0;

  GlobalState global;
  std::vector<GlobalState> globalStack;
  LocalState local;
  int depth = 0;
  std::vector<HidTopLevelCollection> result;

  std::size_t pos = 0;
  while (pos < size) {
    const std::uint8_t prefix = data[pos];
    if (prefix == kLongItemPrefix) {
      // Long items: size byte, tag byte, data. No long item tags are defined; skip them.
      if (pos + 3 > size) return 0;
      const std::size_t dataSize = data[pos + 1];
      if (pos + 3 + dataSize > size) return 0;
      pos += 3 + dataSize;
      continue;
    }

    static constexpr std::size_t kSizes[4] = {0, 1, 2, 4};
    const std::size_t dataSize = kSizes[prefix & 0x3];
    const int type = (prefix >> 2) & 0x3;
    const int tag = prefix >> 4;
    if (pos + 1 + dataSize > size) return 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < dataSize; ++i) value |= static_cast<std::uint32_t>(data[pos + 1 + i]) << (8 * i);
    pos += 1 + dataSize;

    if (type == kTypeGlobal) {
      switch (tag) {
        case kGlobalUsagePage:
          global.usagePage = static_cast<std::uint16_t>(value);
          break;
        case kGlobalReportSize:
          global.reportSize = value;
          break;
        case kGlobalReportId:
          global.reportId = static_cast<std::uint8_t>(value);
          break;
        case kGlobalReportCount:
          global.reportCount = value;
          break;
        case kGlobalPush:
          globalStack.push_back(global);
          break;
        case kGlobalPop:
          if (globalStack.empty()) return 0;
          global = globalStack.back();
          globalStack.pop_back();
          break;
        default:  // logical and physical extents, units: not needed for capabilities
          break;
      }
    } else if (type == kTypeLocal) {
      const LocalUsage usage{value, dataSize == 4};
      switch (tag) {
        case kLocalUsage:
          local.usages.push_back({usage, usage, false});
          break;
        case kLocalUsageMinimum:
          if (local.hasMinimum) local.FlushOrphans();
          local.minimum = usage;
          local.hasMinimum = true;
          local.CompleteRange();
          break;
        case kLocalUsageMaximum:
          if (local.hasMaximum) local.FlushOrphans();
          local.maximum = usage;
          local.hasMaximum = true;
          local.CompleteRange();
          break;
        default:  // designators, strings, delimiters
          break;
      }
    } else if (type == kTypeMain) {
      local.FlushOrphans();
      switch (tag) {
        case kMainCollection:
          if (depth == 0) {
            HidTopLevelCollection top;
            top.usagePage = global.usagePage;
            if (!local.usages.empty()) {
              top.usagePage = PageOf(local.usages.front().first, global.usagePage);
              top.usage = IdOf(local.usages.front().first);
            }
            result.push_back(std::move(top));
          }
          ++depth;
          break;
        case kMainEndCollection:
          if (depth == 0) return 0;
          --depth;
          break;
        case kMainFeature:
          // Items outside every collection belong to no interface.
          if (depth > 0) AddFeatureValueCaps(global, local, value, result.back().featureValueCaps);
          break;
        case kMainInput:
        case kMainOutput:
        default:
          break;
      }
      local.Clear();
    }
    // Reserved item type 3: ignored.
  }
  if (depth != 0) return 0;
  collections_ = std::move(result);
  return 1;
}

std::vector<HidValueCap> HidReportDescriptor::FeatureValueCaps() const {
  std::vector<HidValueCap> all;
  for (const auto& c : collections_) all.insert(all.end(), c.featureValueCaps.begin(), c.featureValueCaps.end());
  return all;
}

}  // namespace orbeko
