#pragma once

#include <cstdint>
#include <string>

namespace orbeko {

class Shell;
class Sleeper;
class UserNotifier;

// A mouse in firmware-update mode shows up as this USB device instead of the gaming mouse.
inline constexpr std::uint16_t kFirmwareModeVendor = 0x04D9;
inline constexpr std::uint16_t kFirmwareModeProduct = 0x5D61;
// Between the two looks for it: the device may still be settling after a replug.
inline constexpr unsigned kFirmwareModeSecondLookMs = 500;

// The start-up hand-off: when a mouse in firmware-update mode is plugged in (looked for twice, 500 ms
// apart, under `sysfsRoot`), starts the flashing tool with the interface language and returns true,
// so the caller closes without opening its window. A tool that cannot be started is reported and
// start-up goes on (false).
bool HandOffFirmwareModeMouse(const std::string& sysfsRoot, const std::string& flasher, Shell& shell,
                              UserNotifier& notifier, Sleeper& sleeper);

}  // namespace orbeko
