#include "platform/X11FocusSource.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/FdWatcher.h"
#include "platform/ReportedFocusSource.h"

namespace orbeko {

namespace {

struct Free {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, Free>;

// Longest property value read, in 32-bit units: a WM_CLASS or host name is far shorter, a client list of
// 4096 windows is more than any desktop has.
constexpr std::uint32_t kMaxPropertyLength = 4096;

std::string DisplayName(const std::string& display) {
  if (!display.empty()) return display;
  const char* env = std::getenv("DISPLAY");
  return env ? env : "(DISPLAY is not set)";
}

std::uint32_t InternAtom(xcb_connection_t* conn, const char* name) {
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t* conn, std::uint32_t window, std::uint32_t property,
                                      std::uint32_t type) {
  return xcb_get_property(conn, 0, window, property, type, 0, kMaxPropertyLength);
}

// The property's bytes, or nullptr when the window is gone (the error is freed here) or lacks it.
XcbReply<xcb_get_property_reply_t> PropertyReply(xcb_connection_t* conn, xcb_get_property_cookie_t cookie) {
  xcb_generic_error_t* error = nullptr;
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(conn, cookie, &error));
  std::free(error);
  if (reply && reply->type == XCB_ATOM_NONE) reply.reset();
  return reply;
}

std::string PropertyText(xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 8) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
}

std::uint32_t PropertyWord(xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply) < 4) return 0;
  return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// What the window tells of its program. The requests go out together, so one round trip covers them.
FocusedProgram ProgramOfWindow(xcb_connection_t* conn, const X11FocusSource::Atoms& atoms, std::uint32_t window) {
  FocusedProgram program;
  if (window == XCB_WINDOW_NONE) return program;
  const auto classCookie = AskProperty(conn, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
  const auto pidCookie = AskProperty(conn, window, atoms.pid, XCB_ATOM_CARDINAL);
  const auto machineCookie = AskProperty(conn, window, atoms.clientMachine, XCB_ATOM_STRING);

  // WM_CLASS is "instance\0class\0".
  const std::string wmClass = PropertyText(PropertyReply(conn, classCookie).get());
  const std::size_t nul = wmClass.find('\0');
  program.instance = wmClass.substr(0, nul);
  if (nul != std::string::npos) program.windowClass = std::string(wmClass.c_str() + nul + 1);

  const auto pid = PropertyWord(PropertyReply(conn, pidCookie).get());
  // A client of another machine names a process of that machine; it is not one of ours.
  const std::string machine = PropertyText(PropertyReply(conn, machineCookie).get());
  if (pid > 0 && pid <= static_cast<std::uint32_t>(INT32_MAX) && (machine.empty() || machine.c_str() == HostName())) {
    program.pid = static_cast<int>(pid);
    program.executable = ExecutableOfProcess(program.pid);
  }
  return program;
}

// A connection with its root window and atoms, or why there is none.
struct Connected {
  xcb_connection_t* conn = nullptr;
  std::uint32_t root = 0;
  X11FocusSource::Atoms atoms;
};

Result<Connected> Connect(const std::string& display) {
  int screenNumber = 0;
  xcb_connection_t* conn = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
  if (xcb_connection_has_error(conn)) {
    xcb_disconnect(conn);
    return Failure{"cannot open the X display " + DisplayName(display)};
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) {
    xcb_disconnect(conn);
    return Failure{"the X display " + DisplayName(display) + " has no screen"};
  }
  Connected c{conn, screens.data->root, {}};
  c.atoms.activeWindow = InternAtom(conn, "_NET_ACTIVE_WINDOW");
  c.atoms.clientList = InternAtom(conn, "_NET_CLIENT_LIST");
  c.atoms.pid = InternAtom(conn, "_NET_WM_PID");
  c.atoms.clientMachine = InternAtom(conn, "WM_CLIENT_MACHINE");
  return c;
}

// Of any type: a window manager or tool that writes it as a CARDINAL still names a window.
std::uint32_t ActiveWindow(xcb_connection_t* conn, std::uint32_t root, const X11FocusSource::Atoms& atoms) {
  return PropertyWord(
      PropertyReply(conn, AskProperty(conn, root, atoms.activeWindow, XCB_GET_PROPERTY_TYPE_ANY)).get());
}

}  // namespace

X11FocusSource::X11FocusSource(std::string display) : display_(std::move(display)) {}

X11FocusSource::~X11FocusSource() {
  Stop();
}

Status X11FocusSource::Start(FdWatcher& watcher, Callback onFocus) {
  Stop();
  auto connected = Connect(display_);
  if (!connected) return connected.error();
  conn_ = connected->conn;
  root_ = connected->root;
  atoms_ = connected->atoms;
  // Property changes of the root window: other clients may select them too, unlike a grab.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_generic_error_t* error =
      xcb_request_check(conn_, xcb_change_window_attributes_checked(conn_, root_, XCB_CW_EVENT_MASK, &mask));
  if (error) {
    std::free(error);
    Disconnect();
    return Failure{"cannot watch the root window of the X display " + DisplayName(display_)};
  }
  onFocus_ = std::move(onFocus);
  watcher_ = &watcher;
  fd_ = xcb_get_file_descriptor(conn_);
  watcher.Watch(fd_, [this] { OnReadable(); });
  DeliverActive();
  OnReadable();  // a change while the first one was read
  return {};
}

void X11FocusSource::Stop() {
  Disconnect();
  onFocus_ = nullptr;
  deliveredAny_ = false;
  delivered_ = 0;
}

void X11FocusSource::Disconnect() {
  if (watcher_ && fd_ >= 0) watcher_->Unwatch(fd_);
  watcher_ = nullptr;
  fd_ = -1;
  if (conn_) xcb_disconnect(conn_);
  conn_ = nullptr;
}

void X11FocusSource::OnReadable() {
  // The property reads of a delivery may take further events off the socket into xcb's queue, where the
  // watcher does not see them: they are handled here before returning.
  while (TakeEvents() && conn_) DeliverActive();
}

bool X11FocusSource::TakeEvents() {
  bool activeChanged = false;
  while (conn_) {
    XcbReply<xcb_generic_event_t> event(xcb_poll_for_event(conn_));
    if (!event) break;
    // Errors (response type 0) belong to requests whose replies already said so; nothing else is asked.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (notify->window == root_ && notify->atom == atoms_.activeWindow) activeChanged = true;
  }
  if (conn_ && xcb_connection_has_error(conn_)) {
    // The server went away with the session: nothing more will come.
    Disconnect();
    return false;
  }
  // Several changes read at once: only where the focus ended up matters.
  return activeChanged;
}

void X11FocusSource::DeliverActive() {
  if (!conn_) return;
  const std::uint32_t window = ActiveWindow(conn_, root_, atoms_);
  if (deliveredAny_ && window == delivered_) return;
  FocusedProgram program = ProgramOfWindow(conn_, atoms_, window);
  if (xcb_connection_has_error(conn_)) return;  // OnReadable notices on the next wake-up
  deliveredAny_ = true;
  delivered_ = window;
  if (onFocus_) onFocus_(program);
}

std::vector<FocusedProgram> X11FocusSource::OpenPrograms() const {
  std::vector<FocusedProgram> programs;
  // Asked while not started too (the rules window with the feature off): a connection of its own then.
  std::optional<Connected> own;
  Connected c{conn_, root_, atoms_};
  if (!conn_) {
    auto connected = Connect(display_);
    if (!connected) return programs;
    own = *connected;
    c = *own;
  }
  auto list = PropertyReply(c.conn, AskProperty(c.conn, c.root, c.atoms.clientList, XCB_ATOM_WINDOW));
  if (list && list->format == 32) {
    const auto* windows = static_cast<const std::uint32_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / 4;
    for (int i = 0; i < count; ++i) {
      FocusedProgram program = ProgramOfWindow(c.conn, c.atoms, windows[i]);
      if (program == FocusedProgram{}) continue;  // gone meanwhile, or nothing to make a rule from
      AddOpenProgram(programs, std::move(program));
    }
  }
  if (own) xcb_disconnect(own->conn);
  return programs;
}

}  // namespace orbeko
