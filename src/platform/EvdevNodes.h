#pragma once

#include <string>
#include <vector>

namespace orbeko {

// Every device lookup and ioctl of the evdev input backend goes through this one seam. The real nodes run in
// tests on a umockdev testbed of the mouse; the seam is for what that cannot reach: runs under the
// sanitizers, an event split across reads, one uinput device refused and another not.
// Each failing call returns -1 / false / empty and puts the reason (with strerror) into *error.
class EvdevNodes {
 public:
  virtual ~EvdevNodes() = default;
  // The /dev/input/event* nodes of the mouse (USB 3a5c:7316) that carry mouse buttons or a wheel.
  virtual std::vector<std::string> FindMouseNodes(std::string* error) = 0;
  // Opens a node read-only and non-blocking; its descriptor.
  virtual int Open(const std::string& path, std::string* error) = 0;
  // EVIOCGRAB on (true) or off (false).
  virtual bool Grab(int fd, bool grab, std::string* error) = 0;
  // A uinput device with the capabilities and identity of the node `sourceFd`; its descriptor, to which
  // re-emitted events are written.
  virtual int CreateMirror(int sourceFd, std::string* error) = 0;
  // Destroys a uinput device made by CreateMirror and closes it.
  virtual void DestroyMirror(int mirrorFd) = 0;
  virtual void Close(int fd) = 0;
};

}  // namespace orbeko
