#pragma once

// Input events as the evdev tests write and expect them, without their time stamps, which the hooks neither
// read nor change; shared by the tests on pipes (run under the sanitizers too) and those on the testbed.

#include <linux/input.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace orbeko::test {

struct Event {
  std::uint16_t type;
  std::uint16_t code;
  std::int32_t value;
  bool operator==(const Event&) const = default;
};
inline void PrintTo(const Event& e, std::ostream* os) {
  *os << "{" << e.type << "," << e.code << "," << e.value << "}";
}
using Events = std::vector<Event>;

inline Event Key(std::uint16_t code, std::int32_t value) {
  return {EV_KEY, code, value};
}
inline Event Rel(std::uint16_t code, std::int32_t value) {
  return {EV_REL, code, value};
}
inline Event Scan() {
  return {EV_MSC, MSC_SCAN, 0x90001};
}
inline Event Syn() {
  return {EV_SYN, SYN_REPORT, 0};
}
inline Event Dropped() {
  return {EV_SYN, SYN_DROPPED, 0};
}
// A press and a release of `button`, each with the scan code a USB mouse sends before it.
inline Events Click(std::uint16_t button) {
  return {Scan(), Key(button, 1), Syn(), Scan(), Key(button, 0), Syn()};
}
inline Events Concat(Events a, const Events& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace orbeko::test
