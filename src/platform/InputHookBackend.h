#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FdWatcher.h"
#include "platform/MouseMessage.h"

namespace orbeko {

// What an input backend reports to: the hook logic (InputHooks). Called on the watcher's thread.
class InputHookSink {
 public:
  virtual ~InputHookSink() = default;
  // A key went down or up anywhere on the desktop: Windows virtual-key code and the hook's key flags
  // (kKeyFlagReleased for a release).
  virtual void OnKeyEvent(std::uint32_t vk, std::uint32_t flags) = 0;
  // A mouse button or wheel event as a MouseMessage number and mouse data. Returns true when the event is
  // to be swallowed (other programs must not see it).
  virtual bool OnMouseEvent(std::uint32_t message, std::uint32_t data) = 0;
  // Whether a mouse code is on the intercept list, for events the backend does not report on their own
  // (the high-resolution wheel steps between whole notches).
  virtual bool IsIntercepted(std::uint32_t code) const = 0;
  // The pointer moved (once per report of the mouse, however far); only backends that read the mouse
  // itself report it (reportsMotion).
  virtual void OnPointerMotion() {}
  // The backend stopped by itself (the X server went away, the mouse was unplugged): hooks are off.
  virtual void OnBackendLost(const std::string& reason) = 0;
};

// Where keyboard and mouse events of the whole session come from, and how chosen mouse buttons are kept
// from other programs. The backends only deliver events and swallow what they are told to; the logic is
// InputHooks'.
class InputHookBackend {
 public:
  virtual ~InputHookBackend() = default;

  // "x11", "evdev" or "none".
  virtual const char* name() const = 0;
  // Whether keys of other programs' windows are seen (false on Wayland, where only the program's own
  // window gets keys).
  virtual bool capturesKeys() const = 0;

  // Begins delivering events to `sink` from `watcher`'s loop. false when it cannot; error() says why.
  virtual bool Start(InputHookSink& sink, FdWatcher& watcher) = 0;
  // Stops delivering and gives back everything it took (grabs, devices). Safe when not started.
  virtual void Stop() = 0;
  // From now on, swallow the presses of these mouse codes (and their releases, as the sink decides).
  // Called on the watcher's thread.
  virtual void SetSwallowed(const std::vector<std::uint32_t>& codes) = 0;

  // The distance the mouse has moved since the start (|dx| + |dy| of its own reports), for backends that
  // see no pointer position; read from any thread.
  virtual std::uint64_t PointerTravel() const { return 0; }
  // Whether the sink hears of the pointer's motion from this backend; where not, the X server tells.
  virtual bool reportsMotion() const { return false; }

  // Why the last Start failed, or what the backend cannot do (said once to the user).
  const std::string& error() const { return error_; }

 protected:
  std::string error_;
};

// The backend where no input can be seen at all: Start fails, so InstallHooks returns 0.
class NullInputHookBackend final : public InputHookBackend {
 public:
  explicit NullInputHookBackend(std::string why) { error_ = std::move(why); }
  const char* name() const override { return "none"; }
  bool capturesKeys() const override { return false; }
  bool Start(InputHookSink&, FdWatcher&) override { return false; }
  void Stop() override {}
  void SetSwallowed(const std::vector<std::uint32_t>&) override {}
};

}  // namespace orbeko
