#pragma once

#include <array>
#include <cstdint>

#include "config/HidUsageTable.h"
#include "config/MacroRecord.h"

namespace orbeko {

// The device's compact macro format: 1024 bytes, the 16-bit loop value high byte first, then the event
// records back to back.
inline constexpr std::size_t kMacroStreamBytes = 1024;
using MacroStreamBytes = std::array<std::uint8_t, kMacroStreamBytes>;

// Encodes `record` into `stream` and returns the size the device is told (33, 65, ... or 1025). Events
// that do not fit are left out; the event count is clamped to the record's 1000 events.
int EncodeMacroStream(const MacroRecord& record, MacroStreamBytes& stream);

}  // namespace orbeko
