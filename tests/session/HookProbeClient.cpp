// A second X client for the hook tests: a window at the top left of the screen that prints every button
// and key it receives ("press 1", "release 1", "key 38"), so a test can tell whether an input reached
// other programs. Prints "ready" once its window is mapped; ends when standard input closes.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main() {
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(conn)) {
    std::fprintf(stderr, "hook_probe_client: cannot open the display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  xcb_window_t window = xcb_generate_id(conn);
  const std::uint32_t values[] = {
      screen->white_pixel, 1,
      XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE};
  // Override-redirect: placed exactly where asked, with or without a window manager.
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  xcb_map_window(conn, window);
  xcb_flush(conn);

  bool ready = false;
  pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
      switch (event->response_type & 0x7F) {
        case XCB_EXPOSE:
          if (!ready) {
            ready = true;
            std::printf("ready\n");
          }
          break;
        case XCB_BUTTON_PRESS:
          std::printf("press %u\n", reinterpret_cast<xcb_button_press_event_t*>(event)->detail);
          break;
        case XCB_BUTTON_RELEASE:
          std::printf("release %u\n", reinterpret_cast<xcb_button_release_event_t*>(event)->detail);
          break;
        case XCB_KEY_PRESS:
          std::printf("key %u\n", reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
          break;
        default:
          break;
      }
      std::fflush(stdout);
      std::free(event);
    }
    if (xcb_connection_has_error(conn)) return 1;
    if (::poll(fds, 2, -1) < 0) return 1;
    if (fds[1].revents) {
      char c;
      if (::read(STDIN_FILENO, &c, 1) <= 0) break;
    }
  }
  xcb_disconnect(conn);
  return 0;
}
