#pragma once

#include <string>
#include <string_view>

namespace orbeko {

// "The %s gaming mouse cannot be found." in the interface language, %s = the device model.
std::string MouseNotFoundText(const std::string& deviceModel);
// "The %s gaming mouse is found." in the interface language.
std::string MouseFoundText(const std::string& deviceModel);

// What to do when the mouse's nodes are there but may not be opened (added to the not-found notice).
std::string MouseAccessMissingText();

// The text form of a firmware version query: the decimal number when the query succeeded with a non-zero
// version, else "".
std::string FirmwareVersionText(int querySucceeded, int version);

// The firmware version as it is shown: "" -> "Unknown"; "7" -> "V 0.0.7"; "15" -> "V 0.1.5". Longer texts
// keep the last two digits as minor and patch and everything before as major ("123" -> "V 1.2.3").
std::string FormatFirmwareVersion(std::string_view firmwareVersionText);

}  // namespace orbeko
