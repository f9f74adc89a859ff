#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/PointerSettings.h"
#include "platform/UsbId.h"

namespace orbeko {

// KDE Plasma 5 and 6. The settings are written with kwriteconfig6 (kwriteconfig5 where that is all there
// is) into the files Plasma's own mouse settings use, so they last:
// - Wayland: KWin keeps them per device in kcminputrc, group [Libinput][vendor][product][name] (decimal
//   USB ids, the kernel's device name), keys PointerAccelerationProfile (1 flat, 2 adaptive) and
//   PointerAcceleration (-1..1). Each pointer device of the mouse found under sysfs gets them, which
//   includes the twin our evdev input hooks make of it.
// - X11: kcminputrc [Mouse] XLbInptAccelProfileFlat and XLbInptPointerAcceleration, which Plasma applies
//   only at login; `live` (the X11 backend) applies them now as well.
// - The wheel: kdeglobals [KDE] WheelScrollLines (1..30). Plasma has no one-screen-per-notch setting, so
//   that one is skipped.
// After each write the KGlobalSettings "settings changed, mouse" signal goes out on the session bus: KWin
// reloads its devices' settings on it, and Qt programs their wheel lines.
class KdePointerSettings final : public PointerSettings {
 public:
  static constexpr const char* kTool = "kwriteconfig6";
  static constexpr const char* kOlderTool = "kwriteconfig5";
  static constexpr const char* kNotifyTool = "dbus-send";

  struct Options {
    UsbId mouse;  // whose input devices get the settings (Wayland)
    bool wayland = false;
    std::string sysfsRoot = "/sys";  // where the mouse's input devices are looked up (Wayland)
    std::chrono::milliseconds timeout = kPointerCommandTimeout;  // for each tool run
    std::unique_ptr<PointerSettings> live;                       // X11 only
  };

  explicit KdePointerSettings(Options options);

  void SetAcceleration(int threshold1, int threshold2, int acceleration) override;
  void SetSpeed(int speed) override;
  void SetWheelScrollLines(int lines) override;

 private:
  struct Entry {
    std::string file;
    std::vector<std::string> groups;  // outermost first
    std::string key;
    std::string value;
  };
  // Runs kwriteconfig for each entry; "" or why not.
  std::string Write(const std::vector<Entry>& entries);
  // Sends the change signal; "" or why not.
  std::string Notify();
  // Writes, tells the desktop and logs "<setting>: <shown> (<where>)" or why not.
  void Store(const std::string& setting, const std::string& shown, const std::string& where,
             const std::vector<Entry>& entries);
  // A pointer setting: per mouse device on Wayland, in [Mouse] on X11. `shown` is the value for the log.
  void SetPointer(const std::string& setting, const std::string& shown, const std::string& waylandKey,
                  const std::string& waylandValue, const std::string& x11Key, const std::string& x11Value);
  void TakeLiveLog();

  Options options_;
  std::string tool_;  // the kwriteconfig found, once one was
};

}  // namespace orbeko
