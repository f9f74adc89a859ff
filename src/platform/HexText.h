#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbeko {

// A whole hexadecimal number of 1 to `maxDigits` digits (at most 16), either case, and nothing else: no
// sign, space, "0x" or line end. The kernel writes its ids this way: a sysfs value ("3a5c", read without
// its newline) and each field of a uevent's HID_ID ("0003:00003A5C:00007316", split at the colons).
// nullopt for anything else, so a damaged or foreign value never reads as a number.
std::optional<std::uint64_t> ParseHex(std::string_view text, std::size_t maxDigits = 16);

// Two lowercase hexadecimal digits for each byte, nothing between them ("00ff10").
std::string HexDigits(const std::uint8_t* data, std::size_t size);

}  // namespace orbeko
