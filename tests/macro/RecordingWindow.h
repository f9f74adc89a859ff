#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/MessageSink.h"

namespace orbeko::test {

// A posted message as the hook tests compare it.
struct Msg {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  friend bool operator==(const Msg&, const Msg&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Msg& m) {
    return os << std::hex << "0x" << m.message << "(0x" << m.wParam << ", 0x" << m.lParam << ")" << std::dec;
  }
};

// A window stand-in that keeps what the hooks post to it.
class RecordingWindow final : public MessageSink {
 public:
  void Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    messages.push_back({message, wParam, lParam});
  }
  std::vector<Msg> messages;
};

}  // namespace orbeko::test
