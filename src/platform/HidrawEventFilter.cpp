#include "platform/HidrawEventFilter.h"

#include <cstdlib>

#include "device/CUSBDriver.h"

namespace orbeko {

namespace {

constexpr const char* kAdd = "add";
constexpr const char* kRemove = "remove";

// A whole hexadecimal number of at most eight digits; -1 for anything else.
long ParseHex(const std::string& text) {
  if (text.empty() || text.size() > 8) return -1;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 16);
  if (!end || *end != '\0' || text[0] == '-' || text[0] == '+' || text[0] == ' ') return -1;
  return static_cast<long>(v);
}

}  // namespace

bool HidrawEventFilter::IsMouseUsbIds(const std::string& vendor, const std::string& product) {
  return ParseHex(vendor) == CUSBDriver::kVendorId && ParseHex(product) == CUSBDriver::kProductId;
}

bool HidrawEventFilter::IsMouseHidId(const std::string& hidId) {
  const auto first = hidId.find(':');
  const auto second = first == std::string::npos ? std::string::npos : hidId.find(':', first + 1);
  if (second == std::string::npos || ParseHex(hidId.substr(0, first)) < 0) return false;
  return IsMouseUsbIds(hidId.substr(first + 1, second - first - 1), hidId.substr(second + 1));
}

HidrawEventFilter::Verdict HidrawEventFilter::Classify(const Event& event) {
  if (event.devnode.empty()) return Verdict::kIgnore;
  const bool idsSayOurs = IsMouseUsbIds(event.usbVendor, event.usbProduct) || IsMouseHidId(event.hidId);
  if (event.action == kAdd) {
    if (!idsSayOurs) {
      // The node number now belongs to another device.
      ours_.erase(event.devnode);
      return Verdict::kIgnore;
    }
    ours_.insert(event.devnode);
    return Verdict::kArrived;
  }
  if (event.action == kRemove) {
    const bool known = ours_.erase(event.devnode) > 0;
    return idsSayOurs || known ? Verdict::kRemoved : Verdict::kIgnore;
  }
  return Verdict::kIgnore;
}

}  // namespace orbeko
