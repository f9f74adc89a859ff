/*
 * Decides whether hidraw add and remove events concern the mouse by comparing the event's USB ids,
 * or the vendor and product in its HID_ID, with the mouse's. Classify keeps the nodes it last
 * accepted as the mouse's, so a later removal still counts when its ids are gone.
 */
#include "platform/HidrawEventFilter.h"

#include "platform/HexText.h"

namespace orbeko {

namespace {

constexpr const char* kAdd = "add";
constexpr const char* kRemove = "remove";
// udev's ID_VENDOR_ID and the fields of HID_ID: four or eight digits.
constexpr std::size_t kMaxIdDigits = 8;

}  // namespace

bool HidrawEventFilter::IsMouseUsbIds(const std::string& vendor, const std::string& product) const {
  return ParseHex(vendor, kMaxIdDigits) == std::uint64_t{mouse_.vendor} &&
         ParseHex(product, kMaxIdDigits) == std::uint64_t{mouse_.product};
}

bool HidrawEventFilter::IsMouseHidId(const std::string& hidId) const {
  const auto first = hidId.find(':');
  const auto second = first == std::string::npos ? std::string::npos : hidId.find(':', first + 1);
  // Needs two colons and a hexadecimal bus field, which is not compared. "0003:00003A5C:00007316"
  // yields vendor 00003A5C and product 00007316.
  if (second == std::string::npos || !ParseHex(hidId.substr(0, first), kMaxIdDigits)) return false;
  return IsMouseUsbIds(hidId.substr(first + 1, second - first - 1), hidId.substr(second + 1));
}

HidrawEventFilter::Verdict HidrawEventFilter::Classify(const Event& event) {
  if (event.devnode.empty()) return Verdict::kIgnore;
  // Empty fields parse to nullopt, so a missing source of ids never matches.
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
    // Erasing first keeps removed nodes out of the set.
    return idsSayOurs || known ? Verdict::kRemoved : Verdict::kIgnore;
  }
  return Verdict::kIgnore;
}

}  // namespace orbeko
