#pragma once

#include <string>

namespace orbeko {

// The program's entry in the desktop's autostart folder ($XDG_CONFIG_HOME/autostart, by default
// ~/.config/autostart), which GNOME, KDE Plasma and the other XDG desktops start at log-in. Switching it
// on writes orbeko-driver.desktop there, starting the program hidden in the tray; switching it off
// removes that file, or, where the system itself carries such an entry in $XDG_CONFIG_DIRS/autostart,
// hides it with Hidden=true as the autostart rules ask.
class Autostart {
 public:
  static constexpr const char* kFileName = "orbeko-driver.desktop";
  static constexpr const char* kHiddenOption = "--hidden";

  // `program`: the full path of orbeko-driver to start.
  explicit Autostart(std::string program);

  bool IsEnabled() const;
  // true when the entry is as asked afterwards; `error` gets the reason otherwise.
  bool SetEnabled(bool enabled, std::string* error = nullptr);

  // The user's entry and the text written into it.
  static std::string UserEntryPath();
  std::string EntryText() const;

 private:
  std::string program_;
};

}  // namespace orbeko
