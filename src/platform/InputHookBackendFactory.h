#pragma once

#include <memory>
#include <string>

#include "platform/InputHookBackend.h"
#include "platform/UsbId.h"

namespace orbeko {

// The input backend this session allows, and why, so a user can tell why a button action does not fire.
struct InputHookChoice {
  std::unique_ptr<InputHookBackend> backend;
  std::string reason;
};

// A Wayland session uses the evdev backend even when DISPLAY points at XWayland, which sees only the
// input of X clients; an X session uses the X11 backend; a session with neither reads the mouse's own
// event nodes too (those of the USB device `mouse`). ORBEKO_INPUT_HOOKS=x11|evdev|none overrides the
// choice (tests, diagnostics).
InputHookChoice ChooseInputHookBackend(UsbId mouse);

}  // namespace orbeko
