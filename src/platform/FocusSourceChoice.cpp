/*
 * Reads the session's environment variables into a FocusEnvironment and turns it into a
 * FocusSourcePlan. A value forced through ORBEKO_FOCUS_SOURCE wins. Otherwise a Wayland session is
 * checked first, trying a wlroots compositor, then KDE, then GNOME, and only then an X display.
 * Every plan carries a reason text, and each kNone reason is built with WithReason so the feature
 * can show it. KWinScriptPath stands apart and finds the script file that the KWin source needs.
 */
#include "platform/FocusSourceChoice.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/Result.h"
#include "platform/WlrFocusSource.h"

namespace orbeko {

namespace {

// An unset variable becomes "", so callers test for emptiness; a variable set to an empty value
// looks the same as an unset one.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether the ':'-separated desktop list names `desktop` (any case: "KDE", "ubuntu:GNOME").
bool NamesDesktop(std::string_view list, std::string_view desktop) {
  // Each pass compares the entry before the next ':' and then drops it with its colon. For
  // example, "ubuntu:GNOME" against "gnome" first skips "ubuntu" on size, then matches "GNOME"
  // letter by letter.
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view name = list.substr(0, colon);
    if (name.size() == desktop.size()) {
      bool same = true;
      // Casting to unsigned char keeps bytes above 127 from reaching toupper as negative values.
      for (std::size_t i = 0; i < name.size() && same; ++i)
        same =
            std::toupper(static_cast<unsigned char>(name[i])) == std::toupper(static_cast<unsigned char>(desktop[i]));
      if (same) return true;
    }
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace

FocusEnvironment FocusEnvironment::OfThisProcess() {
  FocusEnvironment env;
  env.forced = Env("ORBEKO_FOCUS_SOURCE");
  env.waylandDisplay = Env("WAYLAND_DISPLAY");
  env.sessionType = Env("XDG_SESSION_TYPE");
  env.display = Env("DISPLAY");
  env.currentDesktop = Env("XDG_CURRENT_DESKTOP");
  // A lambda, so the compositor is contacted only if PlanFocusSource calls it, which happens only
  // when WAYLAND_DISPLAY is set.
  env.wlrOffered = [] { return WlrFocusSource::Offered(); };
  return env;
}

FocusSourcePlan PlanFocusSource(const FocusEnvironment& env) {
  static constexpr std::pair<std::string_view, FocusSourceKind> kForced[] = {{"x11", FocusSourceKind::kX11},
                                                                             {"wlr", FocusSourceKind::kWlr},
                                                                             {"kwin", FocusSourceKind::kKWin},
                                                                             {"gnome", FocusSourceKind::kGnome},
                                                                             {"none", FocusSourceKind::kNone}};
  // Only an exact, case-sensitive value forces a kind; anything else, such as "X11", falls through
  // to the detection below.
  for (const auto& [name, kind] : kForced) {
    if (env.forced != name) continue;
    if (kind == FocusSourceKind::kNone)
      return {kind, WithReason("cannot see the focused program here", "ORBEKO_FOCUS_SOURCE=none")};
    return {kind, "ORBEKO_FOCUS_SOURCE=" + env.forced};
  }

  const std::string desktop = "XDG_CURRENT_DESKTOP=" + (env.currentDesktop.empty() ? "(unset)" : env.currentDesktop);
  // Wayland is tested before DISPLAY because a Wayland session can set both.
  // XDG_SESSION_TYPE=wayland alone is enough to count, but the wlr probe needs WAYLAND_DISPLAY to
  // be non-empty.
  if (!env.waylandDisplay.empty() || env.sessionType == "wayland") {
    const std::string session = "Wayland session (" +
                                (!env.waylandDisplay.empty() ? "WAYLAND_DISPLAY=" + env.waylandDisplay
                                                             : std::string("XDG_SESSION_TYPE=wayland")) +
                                ")";
    // XWayland's _NET_ACTIVE_WINDOW knows only X programs' windows, so the compositor is asked.
    if (!env.waylandDisplay.empty() && env.wlrOffered && env.wlrOffered())
      return {FocusSourceKind::kWlr, session + ": the compositor's zwlr_foreign_toplevel_manager_v1"};
    // KDE is tried before GNOME, so a list naming both picks the KWin script.
    if (NamesDesktop(env.currentDesktop, "KDE"))
      return {FocusSourceKind::kKWin, session + " of KDE Plasma (" + desktop + "): a KWin script reports the focus"};
    if (NamesDesktop(env.currentDesktop, "GNOME")) {
      return {FocusSourceKind::kGnome, session + " of GNOME (" + desktop + "): the GNOME Shell extension " +
                                           kGnomeExtensionUuid +
                                           " reports the focus once enabled (gnome-extensions "
                                           "enable " +
                                           kGnomeExtensionUuid + ")"};
    }
    // For example, a Wayland session of another compositor gets kNone, and its reason ends with
    // "XDG_CURRENT_DESKTOP=(unset)" when that variable is missing.
    return {FocusSourceKind::kNone,
            WithReason("cannot see the focused program here",
                       session +
                           " of a compositor without zwlr_foreign_toplevel_manager_v1, neither KDE Plasma nor "
                           "GNOME: " +
                           desktop)};
  }
  // Reached only outside a Wayland session.
  if (!env.display.empty())
    return {FocusSourceKind::kX11, "X session (DISPLAY=" + env.display + "): _NET_ACTIVE_WINDOW of the root window"};
  return {FocusSourceKind::kNone,
          WithReason("cannot see the focused program here", "no X11 display and no Wayland session")};
}

// The candidates are tried in order, installed package first. With "/usr/lib/orbeko" the first
// candidate normalizes to "/usr/share/kwin/scripts/orbeko-focus/contents/code/main.js".
std::string KWinScriptPath(const std::string& programFolder) {
  namespace fs = std::filesystem;
  const fs::path main = fs::path(kKWinScriptName) / "contents" / "code" / "main.js";
  const fs::path candidates[] = {fs::path(programFolder) / ".." / ".." / "share" / "kwin" / "scripts" / main,
                                 fs::path(programFolder) / "kwin" / main};
  for (const fs::path& candidate : candidates) {
    // With the error_code overload, a missing or unreadable path does not throw; it simply counts
    // as absent.
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
  }
  return {};
}

}  // namespace orbeko
