#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FocusSource.h"

struct wl_display;
struct wl_registry;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace orbeko {

// The focused program of a wlroots compositor (sway, Hyprland, labwc, ...) through its
// zwlr_foreign_toplevel_manager_v1, the protocol taskbars use: every toplevel with its app id and its
// states, the focused one "activated". A compositor says nothing of a toplevel's process, so a program
// comes with its app id only. Runs on its own Wayland connection, read from the watcher's loop.
class WlrFocusSource final : public FocusSource {
 public:
  // `display` "" means $WAYLAND_DISPLAY (a name in $XDG_RUNTIME_DIR or a whole path).
  explicit WlrFocusSource(std::string display = "");
  ~WlrFocusSource() override;
  WlrFocusSource(const WlrFocusSource&) = delete;
  WlrFocusSource& operator=(const WlrFocusSource&) = delete;

  const char* name() const override { return "wlr"; }
  Status Start(FdWatcher& watcher, Callback onFocus) override;
  void Stop() override;
  // The app ids of the toplevels the compositor has announced, each once.
  std::vector<FocusedProgram> OpenPrograms() const override;

  // Whether the compositor at `display` offers the protocol (a connection of its own, closed again).
  static bool Offered(const std::string& display = "");

  // One toplevel as the compositor describes it; the pending values become current at its "done".
  struct Toplevel {
    WlrFocusSource* owner = nullptr;
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    std::uint64_t serial = 0;  // tells a toplevel from one announced later in its place
    std::string appId, pendingAppId;
    bool activated = false, pendingActivated = false;
  };
  // Called by the protocol's listeners.
  void OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
  void OnToplevel(zwlr_foreign_toplevel_handle_v1* handle);
  void OnClosed(Toplevel* toplevel);
  void OnFinished();

 private:
  // Connects and reads the globals; Bind() then asks the manager for the toplevels.
  Status Connect();
  Status Bind();
  void OnReadable();
  void DeliverActivated();
  void Disconnect();

  std::string display_;
  FdWatcher* watcher_ = nullptr;
  Callback onFocus_;
  wl_display* conn_ = nullptr;
  wl_registry* registry_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::uint32_t managerName_ = 0, managerVersion_ = 0;
  int fd_ = -1;
  std::vector<std::unique_ptr<Toplevel>> toplevels_;
  std::uint64_t nextSerial_ = 1;
  // The toplevel (0: none) and its app id delivered last: the source delivers changes only.
  std::uint64_t delivered_ = 0;
  std::string deliveredAppId_;
  bool deliveredAny_ = false;
};

}  // namespace orbeko
