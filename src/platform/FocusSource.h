#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace orbeko {

class FdWatcher;

// What a desktop tells about the program whose window has the focus. Any field may be empty: X11 knows
// the process (through _NET_WM_PID) and WM_CLASS, Wayland compositors only the app id.
struct FocusedProgram {
  std::string executable;   // the target of /proc/PID/exe
  std::string appId;        // the Wayland app id or desktop file id (without ".desktop")
  std::string windowClass;  // WM_CLASS class, or KWin's resource class
  std::string instance;     // WM_CLASS instance, or KWin's resource name
  int pid = 0;

  bool operator==(const FocusedProgram&) const = default;
};

// Where focus changes come from. A source delivers each change of the focused window once, on the thread
// of the FdWatcher it was given (the user-interface thread in the program); a window without a program
// behind it (the desktop, nothing focused) comes as an empty FocusedProgram.
class FocusSource {
 public:
  using Callback = std::function<void(const FocusedProgram&)>;
  virtual ~FocusSource() = default;
  virtual const char* name() const = 0;
  // Starts watching; the focused program at that moment is delivered too when the source can tell it.
  virtual Status Start(FdWatcher& watcher, Callback onFocus) = 0;
  virtual void Stop() = 0;
  // The programs that have windows now, for a rule to be made from (empty when the source cannot list them).
  virtual std::vector<FocusedProgram> OpenPrograms() const { return {}; }
};

}  // namespace orbeko
