#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/EvdevNodes.h"
#include "platform/UsbId.h"

namespace orbeko {

// The event nodes of the mouse with USB id `mouse`, found through libudev, read through evdev ioctls, and
// mirrored through uinput.
class LinuxEvdevNodes final : public EvdevNodes {
 public:
  explicit LinuxEvdevNodes(UsbId mouse) : mouse_(mouse) {}

  std::vector<std::string> FindMouseNodes(std::string* error) override;
  int Open(const std::string& path, std::string* error) override;
  bool Grab(int fd, bool grab, std::string* error) override;
  int CreateMirror(int sourceFd, std::string* error) override;
  void DestroyMirror(int mirrorFd) override;
  void Close(int fd) override;

 private:
  // The path of a descriptor opened here, for messages.
  std::string PathOf(int fd) const;

  UsbId mouse_;
  std::map<int, std::string> paths_;
};

}  // namespace orbeko
