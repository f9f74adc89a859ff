#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/PointerSettings.h"
#include "platform/UsbId.h"

namespace orbeko {

// What the session tells about its desktop, from the environment.
struct PointerSession {
  std::string currentDesktop;      // XDG_CURRENT_DESKTOP, e.g. "ubuntu:GNOME", "KDE"
  std::string sessionType;         // XDG_SESSION_TYPE
  std::string waylandDisplay;      // WAYLAND_DISPLAY
  std::string display;             // DISPLAY
  std::string sysfsRoot = "/sys";  // where Plasma on Wayland finds the mouse's devices

  static PointerSession FromEnvironment();
};

// Where the pointer settings go, by the first desktop named in XDG_CURRENT_DESKTOP that we know:
// GNOME → GnomePointerSettings (also for desktops that add GNOME to their name, e.g. "Budgie:GNOME");
// KDE → KdePointerSettings, Wayland or X11 by the session type. Otherwise a Wayland session (even with
// XWayland, whose pointers are stand-ins the compositor ignores) gets SkippedPointerSettings, an X session
// X11PointerSettings, and a session with neither SkippedPointerSettings. `description` (may be null) gets
// one line naming the choice and why, for --verbose. `mouse` is the USB device whose pointer settings
// Plasma on Wayland keeps per device. `timeout` bounds each run of a desktop tool.
std::unique_ptr<PointerSettings> CreatePointerSettings(const PointerSession& session, UsbId mouse,
                                                       std::chrono::milliseconds timeout, std::string* description);

// The same for this process's session.
std::unique_ptr<PointerSettings> CreateDesktopPointerSettings(UsbId mouse, std::string* description = nullptr);

}  // namespace orbeko
