#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <xcb/xcb.h>

#include "platform/InputHookBackend.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace orbeko {

// Input hooks of an X session. Every key and button of the whole desktop is observed through XInput2 raw
// events on the root window, which X delivers whatever window has the focus or grabs the pointer. A
// swallowed mouse button is taken away from every other client by a passive grab of that button on the
// root window (any modifiers): the press and its release then come only to this connection, which drops
// them. Runs on its own X connection, read from the watcher's loop; never waits on the server after Start.
class X11HookBackend final : public InputHookBackend {
 public:
  // `display` "" means $DISPLAY.
  explicit X11HookBackend(std::string display = "");
  ~X11HookBackend() override;

  const char* name() const override { return "x11"; }
  bool capturesKeys() const override { return true; }
  bool Start(InputHookSink& sink, FdWatcher& watcher) override;
  void Stop() override;
  void SetSwallowed(const std::vector<std::uint32_t>& codes) override;

  // The X core button that carries a mouse code (1 left, 2 middle, 3 right, 4/5 wheel, 8/9 X buttons);
  // 0 for none.
  static std::uint8_t ButtonOfCode(std::uint32_t code);
  // The mouse message and data of an X button press or release; none for buttons the hooks do not know
  // (horizontal wheel) and for wheel "releases".
  struct MouseEvent {
    std::uint32_t message;
    std::uint32_t data;
  };
  static std::optional<MouseEvent> TranslateButton(std::uint32_t button, bool press);

  // Handles one event read from the connection (public for the benchmark's synthetic events).
  void HandleEvent(const xcb_generic_event_t* event);
  // The virtual key of an X key code on the current keymap; 0 when there is none.
  std::uint8_t VirtualKeyOf(std::uint32_t keycode);
  // The buttons currently grabbed.
  const std::set<std::uint8_t>& grabbedButtons() const { return grabbed_; }

 private:
  void OnReadable();
  void OnRawButton(std::uint8_t button, bool press);
  void OnGrabbedButton(std::uint8_t button, bool press);
  void Deliver(std::uint8_t button, bool press);
  void LoadKeymap();
  void FreeKeymap();
  void Disconnect();

  std::string display_;
  InputHookSink* sink_ = nullptr;
  FdWatcher* watcher_ = nullptr;
  xcb_connection_t* conn_ = nullptr;
  int fd_ = -1;
  std::uint32_t root_ = 0;
  std::uint8_t xiOpcode_ = 0;
  std::uint8_t xkbEventBase_ = 0;
  std::int32_t keyboardId_ = -1;
  xkb_context* xkbContext_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* keyState_ = nullptr;
  bool keymapStale_ = false;
  std::set<std::uint8_t> grabbed_;
  std::map<std::uint32_t, std::uint8_t> grabRequests_;  // request sequence -> button, to name a refusal
  std::set<std::uint8_t> refusedSaid_;
  // While one of our grabs is active the server may keep raw button events from us (the grab's own
  // client), so the grab's core events stand in for them; raw events that do arrive then are counted so
  // their core twins are skipped.
  std::set<std::uint8_t> heldInGrab_;
  std::map<std::pair<std::uint8_t, bool>, int> rawInGrab_;
};

}  // namespace orbeko
