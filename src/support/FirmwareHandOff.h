#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace orbeko {

class Shell;
class Sleeper;
class UserNotifier;

// Between the two looks for it: the device may still be settling after a replug.
inline constexpr unsigned kFirmwareModeSecondLookMs = 500;

// The two looks for a mouse in firmware-update mode (kFirmwareModeUsbId) under a sysfs root, 500 ms apart. They are
// apart so that start-up can build its window in between instead of sleeping through the whole wait.
class FirmwareModeLooks {
 public:
  explicit FirmwareModeLooks(std::string sysfsRoot) : root_(std::move(sysfsRoot)) {}
  // Under /sys.
  static FirmwareModeLooks OfThisSystem();

  // The first look; a later call does nothing.
  void LookFirst();
  // Whether the first look (taken now if it was not yet) found the mouse.
  bool FoundAtFirstLook() {
    LookFirst();
    return firstFound_;
  }
  // Whether the mouse was there at the first look (taken now if it was not yet), or else at the
  // second, taken once what is left of the 500 ms since the first has been slept. The answer is kept:
  // a later call does not look again. May be called on any thread, one at a time.
  bool Present(Sleeper& sleeper);

 private:
  std::string root_;
  std::optional<std::chrono::steady_clock::time_point> firstAt_;
  bool firstFound_ = false;
  std::optional<bool> secondFound_;
};

// The start-up hand-off: when a mouse in firmware-update mode is plugged in (looked for twice, 500 ms
// apart), starts the flashing tool with the interface language and returns true, so the caller
// closes without opening its window. A tool that cannot be started is reported and start-up goes on
// (false).
bool HandOffFirmwareModeMouse(FirmwareModeLooks& looks, const std::string& flasher, Shell& shell,
                              UserNotifier& notifier, Sleeper& sleeper);
// Both looks at once, under `sysfsRoot`.
bool HandOffFirmwareModeMouse(const std::string& sysfsRoot, const std::string& flasher, Shell& shell,
                              UserNotifier& notifier, Sleeper& sleeper);

}  // namespace orbeko
