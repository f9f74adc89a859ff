#pragma once

#include <cstdint>

namespace orbeko {

// Where core code (worker threads, device link) posts window messages: the desktop program forwards
// them to a window's event queue, tests record them. Message numbers are the program's fixed ones.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

}  // namespace orbeko
