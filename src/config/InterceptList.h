#pragma once

#include <cstdint>

#include "platform/MouseMessage.h"

namespace orbeko {

// The PC-side intercept list of the input hooks: the mouse events of buttons whose function runs on the PC.
class InterceptList {
 public:
  virtual ~InterceptList() = default;
  // remove 0: add the event, 1: remove it.
  virtual void SetIntercept(std::uint32_t mouseEvent, int remove) = 0;
};

}  // namespace orbeko
