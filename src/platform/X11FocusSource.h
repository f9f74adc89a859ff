#pragma once

#include <cstdint>
#include <string>

#include "platform/FocusSource.h"

struct xcb_connection_t;

namespace orbeko {

// The focused program of an X session, as the window manager announces it in _NET_ACTIVE_WINDOW on the
// root window: each change of that property arrives as a PropertyNotify on the watcher's loop (nothing is
// polled). The window's _NET_WM_PID leads to the executable, its WM_CLASS gives the instance and class.
// Runs on its own connection; a window that is gone before its properties are read, or that lacks some,
// gives what could be read: X errors come back as replies here and never end the program.
class X11FocusSource final : public FocusSource {
 public:
  // `display` "" means $DISPLAY.
  explicit X11FocusSource(std::string display = "");
  ~X11FocusSource() override;
  X11FocusSource(const X11FocusSource&) = delete;
  X11FocusSource& operator=(const X11FocusSource&) = delete;

  const char* name() const override { return "x11"; }
  Status Start(FdWatcher& watcher, Callback onFocus) override;
  void Stop() override;
  // The programs of the windows in _NET_CLIENT_LIST, each once, in the list's order.
  std::vector<FocusedProgram> OpenPrograms() const override;

  // The atoms this source reads, interned once per connection.
  struct Atoms {
    std::uint32_t activeWindow = 0;
    std::uint32_t clientList = 0;
    std::uint32_t pid = 0;
    std::uint32_t clientMachine = 0;
  };

 private:
  void OnReadable();
  // Reads the events there are; true when _NET_ACTIVE_WINDOW changed among them.
  bool TakeEvents();
  void DeliverActive();
  void Disconnect();

  std::string display_;
  FdWatcher* watcher_ = nullptr;
  Callback onFocus_;
  xcb_connection_t* conn_ = nullptr;
  int fd_ = -1;
  std::uint32_t root_ = 0;
  Atoms atoms_;
  // The window delivered last; a _NET_ACTIVE_WINDOW set again to the same window is no change.
  std::uint32_t delivered_ = 0;
  bool deliveredAny_ = false;
};

}  // namespace orbeko
