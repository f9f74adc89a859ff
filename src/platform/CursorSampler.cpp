/*
 * Supplies the pointer travel counted between samples. A CursorSource reports an absolute
 * position, either from the X pointer or from a TravelCursorSource fed by the travel function
 * under the evdev backend. CursorSampler turns successive positions into distance, and SampleGrid
 * places sample times on a fixed grid. X11PointerMotion listens for XInput 2 raw motion on its own
 * xcb connection.
 */
#include "platform/CursorSampler.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace orbeko {

X11CursorSource::~X11CursorSource() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool X11CursorSource::Read(std::int64_t& x, std::int64_t& y) {
  // The display is opened on the first Read only. After a failure, failed_ stops any further
  // attempt, so every later Read returns false.
  if (!display_ && !failed_) {
    const char* name = std::getenv("DISPLAY");
    display_ = name && *name ? XOpenDisplay(nullptr) : nullptr;
    failed_ = display_ == nullptr;
  }
  auto* display = static_cast<Display*>(display_);
  if (!display) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask)) {
    return false;  // the pointer is on another screen
  }
  x = rootX;
  y = rootY;
  return true;
}

std::unique_ptr<CursorSource> ChooseCursorSource(const std::string& hooksBackend, std::function<std::uint64_t()> travel,
                                                 std::string* why) {
  if (hooksBackend == "evdev") {
    if (why) *why = "pointer travel from the mouse's own motion";
    return std::make_unique<TravelCursorSource>(std::move(travel));
  }
  if (why) *why = "pointer travel from the X pointer";
  return std::make_unique<X11CursorSource>();
}

std::uint32_t CursorSampler::Sample() {
  std::int64_t x = 0, y = 0;
  if (!source_ || !source_->Read(x, y)) return 0;
  // The distance is |dx| + |dy| from the previous sample: (100, 50) followed by (130, 10) gives 30
  // + 40 = 70. The first sample gives 0, and a failed read gives 0 and keeps the old position.
  const std::int64_t moved = sampled_ ? std::llabs(x - x_) + std::llabs(y - y_) : 0;
  x_ = x;
  y_ = y;
  sampled_ = true;
  return static_cast<std::uint32_t>(moved);
}

bool CursorSampler::Last(std::int64_t& x, std::int64_t& y) const {
  if (!sampled_) return false;
  x = x_;
  y = y_;
  return true;
}

SampleGrid::Clock::time_point SampleGrid::NextTick(Clock::time_point now) const {
  // Ticks fall at origin + k times interval. Before the origin, or with no interval, the result is
  // origin + interval.
  if (now < origin_ || interval_.count() <= 0) return origin_ + interval_;
  const auto passed = (now - origin_) / interval_;  // whole ticks since the origin
  // The result is always strictly after now: with a 100 ms interval, now at 250 ms or at 200 ms
  // past the origin both give 300 ms.
  return origin_ + (passed + 1) * interval_;
}

X11PointerMotion::~X11PointerMotion() {
  if (conn_) xcb_disconnect(static_cast<xcb_connection_t*>(conn_));
}

bool X11PointerMotion::Open() {
  if (conn_) return true;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  int screenNumber = 0;
  xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(conn)) {
    xcb_disconnect(conn);
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(conn));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  const xcb_query_extension_reply_t* xi = screens.rem ? xcb_get_extension_data(conn, &xcb_input_id) : nullptr;
  // Raw events reach every client whatever grabs are active from XInput 2.1 on.
  xcb_input_xi_query_version_reply_t* version =
      xi && xi->present ? xcb_input_xi_query_version_reply(conn, xcb_input_xi_query_version(conn, 2, 2), nullptr)
                        : nullptr;
  // Version 2.2 is requested, the server answers with what it supports, and any version from 2.1
  // up is accepted.
  const bool usable =
      version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
  std::free(version);
  if (!usable) {
    xcb_disconnect(conn);
    return false;
  }
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
  // Checked: motion right after Open is not missed.
  if (xcb_generic_error_t* error =
          xcb_request_check(conn, xcb_input_xi_select_events_checked(conn, screens.data->root, 1, &selection.head))) {
    std::free(error);
    xcb_disconnect(conn);
    return false;
  }
  conn_ = conn;
  xiOpcode_ = xi->major_opcode;
  fd_ = xcb_get_file_descriptor(conn);
  return true;
}

X11PointerMotion::Read X11PointerMotion::Take() {
  auto* conn = static_cast<xcb_connection_t*>(conn_);
  if (!conn) return Read::kLost;
  bool moved = false;
  while (xcb_generic_event_t* e = xcb_poll_for_event(conn)) {
    // The top bit of response_type only marks a sent event, so it is masked off before the type is
    // compared.
    if ((e->response_type & 0x7f) == XCB_GE_GENERIC) {
      const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
      moved = moved || (ge->extension == xiOpcode_ && ge->event_type == XCB_INPUT_RAW_MOTION);
    }
    std::free(e);
  }
  // Events are drained and freed first. A connection error then reports kLost even if motion was
  // seen.
  if (xcb_connection_has_error(conn)) return Read::kLost;
  return moved ? Read::kMoved : Read::kNothing;
}

}  // namespace orbeko
