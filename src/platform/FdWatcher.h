#pragma once

#include <functional>

namespace orbeko {

// The event loop seam of the input backends: they hand over the descriptors they read, and the loop calls
// back on its own thread (the user-interface thread in the program) when one is readable or hung up.
// The program's loop is Qt's (QtFdWatcher); tests and tools poll (PollFdWatcher).
class FdWatcher {
 public:
  virtual ~FdWatcher() = default;
  // Calls `onReadable` whenever `fd` is readable or hung up, until Unwatch(fd). One callback per fd.
  virtual void Watch(int fd, std::function<void()> onReadable) = 0;
  // Stops watching; allowed from inside that descriptor's own callback. The caller closes the fd after.
  virtual void Unwatch(int fd) = 0;
};

}  // namespace orbeko
