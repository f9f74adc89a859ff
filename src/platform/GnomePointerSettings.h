#pragma once

#include <chrono>
#include <string>

#include "platform/PointerSettings.h"

namespace orbeko {

// GNOME (and desktops that name themselves GNOME as well, such as Budgie), on Wayland and X11 alike: the
// settings go into the mouse schema through `gsettings`, so they last and the desktop applies them at
// once to every mouse. Enhanced precision is the 'adaptive' acceleration profile, none is 'flat'; the
// speed is the schema's -1..1. GNOME has no wheel lines-per-notch setting: skipped.
class GnomePointerSettings final : public PointerSettings {
 public:
  static constexpr const char* kTool = "gsettings";
  static constexpr const char* kSchema = "org.gnome.desktop.peripherals.mouse";

  // `timeout`: how long one gsettings run may take.
  explicit GnomePointerSettings(std::chrono::milliseconds timeout = kPointerCommandTimeout);

  void SetAcceleration(int threshold1, int threshold2, int acceleration) override;
  void SetSpeed(int speed) override;
  void SetWheelScrollLines(int lines) override;

 private:
  // gsettings set <schema> <key> <value>; logs "<setting>: <value> (GNOME)" or why it was not set.
  void Set(const std::string& setting, const std::string& key, const std::string& value);

  std::chrono::milliseconds timeout_;
};

}  // namespace orbeko
