/*
 * Follows window focus through the zwlr_foreign_toplevel_manager_v1 protocol. Connect finds the
 * manager in the registry, Bind subscribes and receives every window, each kept as a Toplevel
 * whose pending app id and activated state take effect on its done event. Start then watches the
 * display's descriptor; each readable turn reads and dispatches events and reports the activated
 * window's app id when it changed. Disconnect releases handles, manager, registry and connection
 * in that order; Stop also forgets what was last delivered.
 */
#include "platform/WlrFocusSource.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/FdWatcher.h"
#include "platform/ReportedFocusSource.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace orbeko {

namespace {

// The newest version of the protocol this source knows (the "parent" event came with 3).
constexpr std::uint32_t kManagerVersion = 3;

// Only for messages: the same fallback libwayland uses when no display name is passed.
std::string DisplayName(const std::string& display) {
  if (!display.empty()) return display;
  const char* env = std::getenv("WAYLAND_DISPLAY");
  return env ? env : "wayland-0";
}

void OnGlobalEvent(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                   std::uint32_t version) {
  static_cast<WlrFocusSource*>(data)->OnGlobal(registry, name, interface, version);
}
void OnGlobalRemoveEvent(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobalEvent, OnGlobalRemoveEvent};

WlrFocusSource::Toplevel* ToplevelOf(void* data) {
  return static_cast<WlrFocusSource::Toplevel*>(data);
}
void OnTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
  ToplevelOf(data)->pendingAppId = appId ? appId : "";
}
void OnOutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void OnOutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
// states is an array of 32-bit values; the window is activated when one of them is ACTIVATED.
void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
  const auto* begin = static_cast<const std::uint32_t*>(states->data);
  const auto* end = begin + states->size / sizeof(std::uint32_t);
  ToplevelOf(data)->pendingActivated =
      std::find(begin, end, std::uint32_t{ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED}) != end;
}
// A window's details arrive piecewise and end with done; only then do the pending values become
// current, so a half-updated window is never taken as focused.
void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
  WlrFocusSource::Toplevel* t = ToplevelOf(data);
  t->appId = t->pendingAppId;
  t->activated = t->pendingActivated;
}
void OnClosedEvent(void* data, zwlr_foreign_toplevel_handle_v1*) {
  WlrFocusSource::Toplevel* t = ToplevelOf(data);
  // OnClosed frees the Toplevel that data points to, so t must not be used afterwards.
  t->owner->OnClosed(t);
}
void OnParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
// The entries must follow the protocol's event order; parent exists from version 3, the highest
// version bound.
const zwlr_foreign_toplevel_handle_v1_listener kToplevelListener = {OnTitle, OnAppId, OnOutputEnter, OnOutputLeave,
                                                                    OnState, OnDone,  OnClosedEvent, OnParent};

void OnToplevelEvent(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
  static_cast<WlrFocusSource*>(data)->OnToplevel(handle);
}
void OnFinishedEvent(void* data, zwlr_foreign_toplevel_manager_v1*) {
  static_cast<WlrFocusSource*>(data)->OnFinished();
}
const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {OnToplevelEvent, OnFinishedEvent};

}  // namespace

WlrFocusSource::WlrFocusSource(std::string display) : display_(std::move(display)) {}

WlrFocusSource::~WlrFocusSource() {
  Stop();
}

bool WlrFocusSource::Offered(const std::string& display) {
  // The probe's destructor disconnects again; only whether the manager is offered is kept.
  WlrFocusSource probe(display);
  return static_cast<bool>(probe.Connect());
}

Status WlrFocusSource::Connect() {
  conn_ = wl_display_connect(display_.empty() ? nullptr : display_.c_str());
  if (!conn_) {
    return Failure{WithReason("cannot connect to the Wayland display " + DisplayName(display_), std::strerror(errno)),
                   errno};
  }
  registry_ = wl_display_get_registry(conn_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // The round trip makes the compositor announce its globals, so OnGlobal has seen each before the
  // check below.
  if (wl_display_roundtrip(conn_) < 0) {
    Disconnect();
    return Failure{"the Wayland display " + DisplayName(display_) + " did not answer"};
  }
  // A name of 0 means the manager was not among the globals.
  if (!managerName_) {
    Disconnect();
    return Failure{"the Wayland compositor offers no zwlr_foreign_toplevel_manager_v1"};
  }
  return {};
}

Status WlrFocusSource::Bind() {
  // Binds no higher than kManagerVersion, so the compositor sends no events newer than the
  // listener knows.
  manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
      wl_registry_bind(registry_, managerName_, &zwlr_foreign_toplevel_manager_v1_interface,
                       std::min(managerVersion_, kManagerVersion)));
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &kManagerListener, this);
  // The compositor announces every toplevel, each with its details and a "done", before this answers.
  if (wl_display_roundtrip(conn_) < 0) {
    Disconnect();
    return Failure{"the Wayland display " + DisplayName(display_) + " closed the connection"};
  }
  return {};
}

void WlrFocusSource::OnGlobal(wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
  // Only the manager's global matters; if announced more than once, the last one is kept.
  if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0) return;
  managerName_ = name;
  managerVersion_ = version;
}

void WlrFocusSource::OnToplevel(zwlr_foreign_toplevel_handle_v1* handle) {
  auto toplevel = std::make_unique<Toplevel>();
  toplevel->owner = this;
  toplevel->handle = handle;
  // The serial tells windows apart even when they share an app id, for DeliverActivated's change
  // test.
  toplevel->serial = nextSerial_++;
  zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevelListener, toplevel.get());
  toplevels_.push_back(std::move(toplevel));
}

void WlrFocusSource::OnClosed(Toplevel* toplevel) {
  zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
  // Erasing the unique_ptr frees the Toplevel; its handle is destroyed first so no more events
  // reach it.
  std::erase_if(toplevels_, [toplevel](const auto& t) { return t.get() == toplevel; });
}

void WlrFocusSource::OnFinished() {
  // The compositor stopped the manager (it is going away): its toplevels stay until closed.
  zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  manager_ = nullptr;
}

Status WlrFocusSource::Start(FdWatcher& watcher, Callback onFocus) {
  // A second Start thus replaces the first connection and forgets the last delivery.
  Stop();
  if (Status connected = Connect(); !connected) return connected;
  if (Status bound = Bind(); !bound) return bound;
  onFocus_ = std::move(onFocus);
  watcher_ = &watcher;
  fd_ = wl_display_get_fd(conn_);
  watcher.Watch(fd_, [this] { OnReadable(); });
  // Events read behind the round trip's answer wait in the queue, where the watcher does not see them.
  if (wl_display_dispatch_pending(conn_) < 0) {
    Stop();
    return Failure{"the Wayland display " + DisplayName(display_) + " closed the connection"};
  }
  // Reports the window focused at start; the first delivery always happens, even with no focused
  // window and an empty app id.
  DeliverActivated();
  return {};
}

void WlrFocusSource::Stop() {
  Disconnect();
  onFocus_ = nullptr;
  deliveredAny_ = false;
  delivered_ = 0;
  deliveredAppId_.clear();
}

void WlrFocusSource::Disconnect() {
  if (watcher_ && fd_ >= 0) watcher_->Unwatch(fd_);
  watcher_ = nullptr;
  fd_ = -1;
  // The requests are dropped on a broken connection, and the proxies freed all the same.
  for (const auto& t : toplevels_) zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
  toplevels_.clear();
  if (manager_) {
    zwlr_foreign_toplevel_manager_v1_stop(manager_);
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  }
  manager_ = nullptr;
  if (registry_) wl_registry_destroy(registry_);
  registry_ = nullptr;
  // Zero means no manager found, so the next Connect starts clean.
  managerName_ = managerVersion_ = 0;
  if (conn_) {
    wl_display_flush(conn_);
    wl_display_disconnect(conn_);
  }
  conn_ = nullptr;
}

void WlrFocusSource::OnReadable() {
  if (!conn_) return;
  // The one reader of this connection: events already queued are handled first, then the socket is read.
  while (wl_display_prepare_read(conn_) != 0) wl_display_dispatch_pending(conn_);
  wl_display_flush(conn_);
  if (wl_display_read_events(conn_) < 0 || wl_display_dispatch_pending(conn_) < 0) {
    // The compositor went away with the session: nothing more will come.
    Disconnect();
    return;
  }
  // A focus change comes as two toplevels' states, usually in one read: only the outcome is delivered.
  DeliverActivated();
}

void WlrFocusSource::DeliverActivated() {
  const Toplevel* active = nullptr;
  for (const auto& t : toplevels_) {
    // If several windows claim activation, the last in the list wins; none gives serial 0 and an
    // empty app id.
    if (t->activated) active = t.get();
  }
  const std::uint64_t serial = active ? active->serial : 0;
  const std::string appId = active ? active->appId : "";
  // Nothing is sent while the same window with the same app id stays focused; focus moving between
  // two windows of one app changes the serial and is still delivered.
  if (deliveredAny_ && serial == delivered_ && appId == deliveredAppId_) return;
  deliveredAny_ = true;
  delivered_ = serial;
  deliveredAppId_ = appId;
  FocusedProgram program;
  program.appId = appId;
  if (onFocus_) onFocus_(program);
}

std::vector<FocusedProgram> WlrFocusSource::OpenPrograms() const {
  std::vector<FocusedProgram> programs;
  auto collect = [&programs](const std::vector<std::unique_ptr<Toplevel>>& toplevels) {
    for (const auto& t : toplevels) {
      // Windows without an app id cannot be named, so they are left out.
      if (t->appId.empty()) continue;
      FocusedProgram program;
      program.appId = t->appId;
      AddOpenProgram(programs, std::move(program));
    }
  };
  if (conn_) {
    collect(toplevels_);
    return programs;
  }
  // Asked while not started (the rules window with the feature off): a connection of its own then.
  WlrFocusSource own(display_);
  // A temporary connection, closed when own is destroyed on return; if either step fails, the list
  // stays empty.
  if (own.Connect() && own.Bind()) collect(own.toplevels_);
  return programs;
}

}  // namespace orbeko
