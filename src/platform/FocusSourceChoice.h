#pragma once

#include <functional>
#include <string>

namespace orbeko {

// The KWin script's package name (data/kwin/<name>, its KPlugin Id) and the GNOME Shell extension's uuid
// (data/gnome-shell/<uuid>).
inline constexpr const char* kKWinScriptName = "orbeko-focus";
// The name the program loads the script under. Not the package's: KWin unloads a loaded script named
// like an installed package that its settings leave disabled, each time it rereads them.
inline constexpr const char* kKWinLoadName = "orbeko-driver-focus";
inline constexpr const char* kGnomeExtensionUuid = "orbeko-focus@orbeko.com";

enum class FocusSourceKind { kNone, kX11, kWlr, kKWin, kGnome };

// What the choice of a focus source looks at.
struct FocusEnvironment {
  std::string forced;          // ORBEKO_FOCUS_SOURCE: x11|wlr|kwin|gnome|none (tests, diagnostics)
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string sessionType;     // XDG_SESSION_TYPE
  std::string display;         // DISPLAY
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP, a ':'-separated list
  // Whether the Wayland compositor offers zwlr_foreign_toplevel_manager_v1; asked in a Wayland session only.
  std::function<bool()> wlrOffered;

  // This process's environment, with the compositor asked through WlrFocusSource::Offered.
  static FocusEnvironment OfThisProcess();
};

struct FocusSourcePlan {
  FocusSourceKind kind = FocusSourceKind::kNone;
  std::string reason;  // for --verbose; with kNone, the text the feature shows
};

// Chosen like the input hooks: an X session reads X11 (also KDE and GNOME on X11); a Wayland session a
// wlroots compositor's toplevel list when it offers one, else KDE Plasma's KWin script or GNOME's Shell
// extension; anything else cannot see the focused program ("cannot see the focused program here", and why).
FocusSourcePlan PlanFocusSource(const FocusEnvironment& env);

// Where the KWin script's main file is for a program in `programFolder`: the installed package's
// (<prefix>/share/kwin/scripts/... beside <prefix>/lib/orbeko), else the build tree's copy in the program
// folder; "" when neither is there.
std::string KWinScriptPath(const std::string& programFolder);

}  // namespace orbeko
