/*
 * Picks the input hook backend from environment variables and returns it with a sentence saying
 * why. An explicit ORBEKO_INPUT_HOOKS wins; otherwise a Wayland session, then an X display,
 * decides, and with neither the evdev backend reads the mouse's own nodes.
 */
#include "platform/InputHookBackendFactory.h"

#include <cstdlib>
#include <string_view>

#include "platform/EvdevHookBackend.h"
#include "platform/X11HookBackend.h"

namespace orbeko {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

InputHookChoice Make(std::string_view kind, std::string reason, UsbId mouse) {
  if (kind == "x11") return {std::make_unique<X11HookBackend>(), std::move(reason)};
  if (kind == "evdev") return {std::make_unique<EvdevHookBackend>(mouse), std::move(reason)};
  // "none" lands here, and the null backend keeps the reason in its error(), so Start fails with
  // it.
  return {std::make_unique<NullInputHookBackend>("input hooks are switched off (" + reason + ")"), std::move(reason)};
}

}  // namespace

InputHookChoice ChooseInputHookBackend(UsbId mouse) {
  const std::string forced = Env("ORBEKO_INPUT_HOOKS");
  // Any other value is ignored, and the session decides.
  if (forced == "x11" || forced == "evdev" || forced == "none")
    return Make(forced, "ORBEKO_INPUT_HOOKS=" + forced, mouse);

  const std::string wayland = Env("WAYLAND_DISPLAY");
  const std::string sessionType = Env("XDG_SESSION_TYPE");
  const std::string display = Env("DISPLAY");
  // Wayland is tested before DISPLAY, since a Wayland session may set DISPLAY for XWayland too;
  // XDG_SESSION_TYPE alone is enough.
  if (!wayland.empty() || sessionType == "wayland") {
    std::string why = !wayland.empty() ? "WAYLAND_DISPLAY=" + wayland : "XDG_SESSION_TYPE=wayland";
    return Make("evdev",
                "Wayland session (" + why +
                    "): XWayland sees only X programs' input, so the mouse's own event nodes are read; "
                    "keys are seen only in the program's window",
                mouse);
  }
  if (!display.empty()) return Make("x11", "X session (DISPLAY=" + display + ")", mouse);
  return Make("evdev", "no X11 display and no Wayland session: the mouse's own event nodes are read", mouse);
}

}  // namespace orbeko
