#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/EmulatedMouse.h"
#include "device/HidBackend.h"

namespace orbeko {

// Which backend a program talks to: the hidraw nodes or the emulated mouse, with or without the trace.
struct HidBackendOptions {
  bool emulate = false;   // --emulate
  bool traceHid = false;  // --trace-hid
  // Receives each trace line (without newline); empty: standard error.
  std::function<void(const std::string& line)> traceSink = nullptr;
};

struct HidBackendSet {
  std::unique_ptr<HidBackend> backend;           // what CUSBDriver talks to
  std::shared_ptr<EmulatedMouse> emulatedMouse;  // the emulated mouse behind it; null for hidraw
};

HidBackendSet CreateHidBackend(const HidBackendOptions& options);

}  // namespace orbeko
