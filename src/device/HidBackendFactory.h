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
  // Roots of the hidraw backend; tests and diagnostics point them at a fixture tree.
  std::string sysfsRoot = "/sys";
  std::string devRoot = "/dev";
  // Receives each trace line (without newline); empty: standard error.
  std::function<void(const std::string& line)> traceSink;

  // The options with the roots taken from ORBEKO_SYSFS_ROOT and ORBEKO_DEV_ROOT when these are set.
  static HidBackendOptions FromEnvironment(bool emulate, bool traceHid);
};

struct HidBackendSet {
  std::unique_ptr<HidBackend> backend;           // what CUSBDriver talks to
  std::shared_ptr<EmulatedMouse> emulatedMouse;  // the emulated mouse behind it; null for hidraw
};

HidBackendSet CreateHidBackend(const HidBackendOptions& options);

}  // namespace orbeko
