/*
 * Converts between hexadecimal text and numbers: ParseHex reads a whole digit string into a 64-bit
 * value, and HexDigits writes each byte as two lowercase digits.
 */
#include "platform/HexText.h"

#include <algorithm>

namespace orbeko {

std::optional<std::uint64_t> ParseHex(std::string_view text, std::size_t maxDigits) {
  // Sixteen digits are the most a 64-bit value holds.
  if (text.empty() || text.size() > std::min<std::size_t>(maxDigits, 16)) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // Each digit shifts in four bits: "3a" gives 0x3, then 0x3 << 4 | 0xa = 0x3a. The
    // sixteen-digit cap keeps any bits from being shifted out.
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}

std::string HexDigits(const std::uint8_t* data, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text += kHex[data[i] >> 4];
    text += kHex[data[i] & 0x0F];
  }
  return text;
}

}  // namespace orbeko
