#pragma once

// A stand-in for the running program on the test's session bus: a child process that takes the driver's
// name and serves an sd-bus vtable until it is killed.
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

#include "session/BusNames.h"

namespace orbeko::test {

// In the child: serves `vtable` (its handlers get `userdata`) under the driver's name, writes one byte to
// `readyFd` once the name is held, and never returns.
[[noreturn]] inline void ServeStandIn(const sd_bus_vtable* vtable, void* userdata, int readyFd) {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) ::_exit(10);
  if (sd_bus_add_object_vtable(bus, nullptr, bus::kObjectPath, bus::kInterface, vtable, userdata) < 0) ::_exit(11);
  if (sd_bus_request_name(bus, bus::kServiceName, 0) < 0) ::_exit(12);
  const char ready = 1;
  if (::write(readyFd, &ready, 1) != 1) ::_exit(13);
  for (;;) {
    const int r = sd_bus_process(bus, nullptr);
    if (r < 0) ::_exit(14);
    if (r == 0) sd_bus_wait(bus, UINT64_MAX);
  }
}

// Forks a child that runs `serve(readyFd)` (which calls ServeStandIn); its pid once it holds the name, or -1
// when it never did.
inline pid_t StartStandIn(const std::function<void(int readyFd)>& serve) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    serve(ready[1]);
    ::_exit(15);
  }
  ::close(ready[1]);
  char c = 0;
  const bool up = pid > 0 && ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  if (!up && pid > 0) ::waitpid(pid, nullptr, 0);
  return up ? pid : -1;
}

}  // namespace orbeko::test
