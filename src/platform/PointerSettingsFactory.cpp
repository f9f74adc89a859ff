/*
 * Chooses where a profile's pointer settings go by reading the session's desktop and display
 * variables. FromEnvironment captures four environment variables, with unset ones read as empty.
 * CreatePointerSettings matches the desktop list first, then falls back on the kind of display,
 * and returns the chosen backend along with a line saying why. CreateDesktopPointerSettings feeds
 * it this process's environment and the standard command timeout.
 */
#include "platform/PointerSettingsFactory.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "platform/GnomePointerSettings.h"
#include "platform/KdePointerSettings.h"
#include "platform/SkippedPointerSettings.h"
#include "platform/X11PointerSettings.h"

namespace orbeko {

namespace {

// An unset variable and one set to empty both come back as "", so the checks below cannot tell
// them apart.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

enum class Desktop { kUnknown, kGnome, kKde };

// XDG_CURRENT_DESKTOP is a colon-separated list, most specific first.
Desktop KnownDesktop(const std::string& list) {
  // For "ubuntu:GNOME", the first pass reads "ubuntu" (end 6) and the second reads "GNOME" (end
  // 12), giving kGnome. An empty list makes one pass over "" and ends at kUnknown. The `<=` bound
  // also reads an empty last element after a trailing colon.
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::string name = list.substr(start, end - start);
    // The match is case-insensitive but covers the whole element, so "kde" counts and "KDE-foo"
    // does not.
    if (::strcasecmp(name.c_str(), "GNOME") == 0) return Desktop::kGnome;
    if (::strcasecmp(name.c_str(), "KDE") == 0) return Desktop::kKde;
    start = end + 1;
  }
  return Desktop::kUnknown;
}

}  // namespace

PointerSession PointerSession::FromEnvironment() {
  return {Env("XDG_CURRENT_DESKTOP"), Env("XDG_SESSION_TYPE"), Env("WAYLAND_DISPLAY"), Env("DISPLAY")};
}

std::unique_ptr<PointerSettings> CreatePointerSettings(const PointerSession& session, UsbId mouse,
                                                       std::chrono::milliseconds timeout, std::string* description) {
  // Either signal is enough for Wayland, so a Wayland session that also has DISPLAY set for
  // XWayland is never treated as X11.
  const bool wayland = !session.waylandDisplay.empty() || session.sessionType == "wayland";
  const std::string desktopText = "XDG_CURRENT_DESKTOP=" + session.currentDesktop;
  // Names the variable that decided the session kind, so the description shows the evidence.
  const std::string sessionText =
      wayland
          ? (session.waylandDisplay.empty() ? "XDG_SESSION_TYPE=wayland" : "WAYLAND_DISPLAY=" + session.waylandDisplay)
          : "DISPLAY=" + session.display;
  std::string why;
  std::unique_ptr<PointerSettings> settings;
  switch (KnownDesktop(session.currentDesktop)) {
    case Desktop::kGnome:
      why = "GNOME's mouse settings through gsettings (" + desktopText + ")";
      settings = std::make_unique<GnomePointerSettings>(timeout);
      break;
    case Desktop::kKde: {
      KdePointerSettings::Options options;
      options.mouse = mouse;
      options.wayland = wayland;
      options.sysfsRoot = session.sysfsRoot;
      options.timeout = timeout;
      // Only Plasma on X11 with a display gets an X11 object in `live`; on Wayland, or with no
      // display, the field is left unset.
      if (!wayland && !session.display.empty()) options.live = std::make_unique<X11PointerSettings>();
      why = std::string("Plasma's ") + (wayland ? "per-device Wayland" : "X11") +
            " mouse settings through kwriteconfig (" + desktopText + ", " + sessionText + ")";
      settings = std::make_unique<KdePointerSettings>(std::move(options));
      break;
    }
    case Desktop::kUnknown:
      if (wayland) {
        why = "a Wayland desktop whose settings are unknown here (" + sessionText +
              (session.currentDesktop.empty() ? "" : ", " + desktopText) + ")";
        // The skipped backend is given the same reason text that goes into the description.
        settings = std::make_unique<SkippedPointerSettings>(why);
      } else if (!session.display.empty()) {
        why = "the X server's pointers (" + sessionText + (session.currentDesktop.empty() ? "" : ", " + desktopText) +
              ")";
        settings = std::make_unique<X11PointerSettings>();
      } else {
        why = "no desktop session (no Wayland or X11 display)";
        settings = std::make_unique<SkippedPointerSettings>(why);
      }
      break;
  }
  // A null `description` is allowed, and the choice is made either way.
  if (description) *description = "pointer settings: " + why;
  return settings;
}

std::unique_ptr<PointerSettings> CreateDesktopPointerSettings(UsbId mouse, std::string* description) {
  return CreatePointerSettings(PointerSession::FromEnvironment(), mouse, kPointerCommandTimeout, description);
}

}  // namespace orbeko
