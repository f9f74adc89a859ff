#include "platform/PointerSettings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace orbeko {

namespace {

int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// One display connection per call: the apply worker calls from its own thread. Xlib's default error
// handler ends the process; a device that vanishes under us must not.
class DisplayConnection {
 public:
  DisplayConnection() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return;
    previous_ = XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(nullptr);
  }
  ~DisplayConnection() {
    if (display_) XCloseDisplay(display_);
    if (previous_) XSetErrorHandler(previous_);
  }
  Display* get() const { return display_; }

 private:
  Display* display_ = nullptr;
  XErrorHandler previous_ = nullptr;
};

}  // namespace

void X11PointerSettings::SetAcceleration(int threshold1, int threshold2, int acceleration) {
  DisplayConnection display;
  if (!display.get()) {
    log.push_back("pointer acceleration: skipped (no display)");
    return;
  }
  const bool enhanced = threshold1 != 0 || threshold2 != 0 || acceleration != 0;
  // Enhanced precision: faster movements travel further. Otherwise the pointer moves 1:1.
  XChangePointerControl(display.get(), True, True, enhanced ? 2 : 1, 1, enhanced ? 4 : 0);
  XSync(display.get(), False);
  log.push_back(enhanced ? "pointer acceleration: enhanced" : "pointer acceleration: off");
}

void X11PointerSettings::SetSpeed(int speed) {
  DisplayConnection display;
  if (!display.get()) {
    log.push_back("pointer speed: skipped (no display)");
    return;
  }
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(display.get(), "XInputExtension", &opcode, &event, &error)) {
    log.push_back("pointer speed: skipped (no XInput)");
    return;
  }
  int major = 2, minor = 0;
  if (XIQueryVersion(display.get(), &major, &minor) != Success) {
    log.push_back("pointer speed: skipped (no XInput 2)");
    return;
  }
  const Atom accelSpeed = XInternAtom(display.get(), "libinput Accel Speed", True);
  const Atom floatType = XInternAtom(display.get(), "FLOAT", True);
  if (accelSpeed == None || floatType == None) {
    log.push_back("pointer speed: skipped (no libinput pointer)");
    return;
  }
  const float value = static_cast<float>(std::clamp(speed, 1, 20) - 10) / 10.0f;
  int devices = 0, changed = 0;
  XIDeviceInfo* info = XIQueryDevice(display.get(), XIAllDevices, &devices);
  for (int i = 0; i < devices; ++i) {
    if (info[i].use != XISlavePointer) continue;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XIGetProperty(display.get(), info[i].deviceid, accelSpeed, 0, 1, False, AnyPropertyType, &type, &format, &items,
                      &after, &data) == Success &&
        type == floatType && format == 32 && items == 1) {
      // 32-bit property data travels as longs on the client side.
      long word = 0;
      std::memcpy(&word, &value, sizeof value);
      XIChangeProperty(display.get(), info[i].deviceid, accelSpeed, floatType, 32, XIPropModeReplace,
                       reinterpret_cast<unsigned char*>(&word), 1);
      ++changed;
    }
    if (data) XFree(data);
  }
  if (info) XIFreeDeviceInfo(info);
  XSync(display.get(), False);
  log.push_back(changed ? "pointer speed: set on " + std::to_string(changed) + " pointer(s)"
                        : "pointer speed: skipped (no libinput pointer)");
}

void X11PointerSettings::SetWheelScrollLines(int lines) {
  (void)lines;
  log.push_back("wheel scroll lines: skipped (not a setting of this desktop)");
}

}  // namespace orbeko
