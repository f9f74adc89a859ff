// A program with one window, for the tests of the focused program's sources:
//   focus_test_client x11 INSTANCE CLASS [--no-pid]   a bare X window with that WM_CLASS (and _NET_WM_PID
//                                                     unless --no-pid); prints its window id, then waits
//   focus_test_client wayland APP_ID                  a Qt window with that Wayland app id
// It runs until it is killed.
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QRasterWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Interns the atom by name, creating it if the server lacks it, then replaces the property; when
// the intern gets no reply, nothing is set.
void SetProperty(xcb_connection_t* conn, xcb_window_t window, const char* name, xcb_atom_t type, int format,
                 const void* data, std::uint32_t length) {
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (!atom) return;
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, atom->atom, type, static_cast<std::uint8_t>(format), length,
                      data);
  std::free(atom);
}

int RunX11(const std::string& instance, const std::string& windowClass, bool withPid) {
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  // Exit code 2 is the same one main returns for bad arguments.
  if (xcb_connection_has_error(conn)) return 2;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  const xcb_window_t window = xcb_generate_id(conn);
  const std::uint32_t values[] = {screen->white_pixel};
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL, values);
  // WM_CLASS holds two NUL-terminated strings, instance then class; the embedded NULs count in
  // size(), so "term" and "Term" give 10 bytes.
  const std::string wmClass = instance + '\0' + windowClass + '\0';
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(instance.size()), instance.data());
  if (withPid) {
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    // The length is counted in 32-bit items, not bytes: one CARDINAL.
    SetProperty(conn, window, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    // Zeroed, with one byte kept back, so the name stays terminated even when gethostname cuts it
    // short.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    SetProperty(conn, window, "WM_CLIENT_MACHINE", XCB_ATOM_STRING, 8, host,
                static_cast<std::uint32_t>(std::strlen(host)));
  }
  xcb_map_window(conn, window);
  // Flushed before the id is printed, so whoever reads the id finds the window already on the
  // server.
  xcb_flush(conn);
  std::printf("%u\n", window);
  std::fflush(stdout);
  while (xcb_generic_event_t* event = xcb_wait_for_event(conn)) std::free(event);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // Only "--no-pid" as the fourth argument drops the pid; any other value keeps it.
  if (mode == "x11" && argc >= 4) return RunX11(argv[2], argv[3], !(argc > 4 && std::strcmp(argv[4], "--no-pid") == 0));
  if (mode == "wayland" && argc >= 3) {
    // Set before the application is built, since Qt's Wayland platform takes the app id from the
    // desktop file name.
    QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[2]));
    QGuiApplication app(argc, argv);
    QRasterWindow window;
    window.setTitle(QString::fromLocal8Bit(argv[2]));
    window.resize(200, 150);
    window.show();
    return app.exec();
  }
  std::fprintf(stderr, "usage: %s x11 INSTANCE CLASS [--no-pid] | wayland APP_ID\n", argv[0]);
  return 2;
}
