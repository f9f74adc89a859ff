#include "platform/X11PointerSettings.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace orbeko {

namespace {

constexpr const char* kProfileProperty = "libinput Accel Profile Enabled";
constexpr const char* kSpeedProperty = "libinput Accel Speed";
constexpr const char* kXTestProperty = "XTEST Device";
// The profile property's values in libinput's order: adaptive, flat (and custom on newer libinput).
constexpr unsigned long kAdaptive = 0;
constexpr unsigned long kFlat = 1;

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

struct XFreeDeleter {
  void operator()(unsigned char* data) const { XFree(data); }
};

// A device property as the server has it; `data` is empty when the device does not have it.
struct Property {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  std::unique_ptr<unsigned char, XFreeDeleter> data;
};

Property ReadProperty(Display* display, int device, Atom name) {
  Property p;
  if (name == None) return p;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Four bytes are enough for every property read here (one float, or up to four 8-bit flags).
  if (XIGetProperty(display, device, name, 0, 1, False, AnyPropertyType, &p.type, &p.format, &p.items, &after, &data) !=
      Success) {
    return Property{};
  }
  p.data.reset(data);
  if (!p.data) p.items = 0;
  return p;
}

bool HasXInput2(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
  int major = 2, minor = 0;
  return XIQueryVersion(display, &major, &minor) == Success;
}

// The physical pointers: slave pointers other than the XTEST ones.
std::vector<int> Pointers(Display* display) {
  std::vector<int> ids;
  if (!HasXInput2(display)) return ids;
  const Atom xtest = XInternAtom(display, kXTestProperty, True);
  int count = 0;
  XIDeviceInfo* info = XIQueryDevice(display, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    if (info[i].use != XISlavePointer) continue;
    if (ReadProperty(display, info[i].deviceid, xtest).items > 0) continue;
    ids.push_back(info[i].deviceid);
  }
  if (info) XIFreeDeviceInfo(info);
  return ids;
}

std::string LibinputPointersText(int count) {
  return std::to_string(count) + (count == 1 ? " libinput pointer" : " libinput pointers");
}

}  // namespace

void X11PointerSettings::SetAcceleration(int threshold1, int threshold2, int acceleration) {
  DisplayConnection display;
  if (!display.get()) {
    log.push_back("pointer acceleration: skipped (no X display)");
    return;
  }
  const bool enhanced = IsEnhancedPrecision(threshold1, threshold2, acceleration);
  const Atom profile = XInternAtom(display.get(), kProfileProperty, True);
  int libinput = 0, others = 0;
  for (const int device : Pointers(display.get())) {
    const Property current = ReadProperty(display.get(), device, profile);
    if (current.type != XA_INTEGER || current.format != 8 || current.items < 2) {
      ++others;
      continue;
    }
    // As many flags as this libinput has profiles, exactly one of them set.
    std::vector<unsigned char> flags(current.items, 0);
    flags[enhanced ? kAdaptive : kFlat] = 1;
    XIChangeProperty(display.get(), device, profile, XA_INTEGER, 8, XIPropModeReplace, flags.data(),
                     static_cast<int>(flags.size()));
    ++libinput;
  }
  std::string line = "pointer acceleration: ";
  if (libinput > 0) line += std::string(enhanced ? "adaptive" : "flat") + " on " + LibinputPointersText(libinput);
  if (libinput == 0 || others > 0) {
    // Faster movements travel further when enhanced; otherwise the pointer moves 1:1.
    XChangePointerControl(display.get(), True, True, enhanced ? 2 : 1, 1, enhanced ? 4 : 0);
    if (libinput > 0) line += ", ";
    line += std::string(enhanced ? "enhanced" : "off") + " on the core pointer control";
  }
  XSync(display.get(), False);
  log.push_back(line);
}

void X11PointerSettings::SetSpeed(int speed) {
  DisplayConnection display;
  if (!display.get()) {
    log.push_back("pointer speed: skipped (no X display)");
    return;
  }
  const Atom speedName = XInternAtom(display.get(), kSpeedProperty, True);
  const Atom floatType = XInternAtom(display.get(), "FLOAT", True);
  const float value = static_cast<float>(LibinputSpeed(speed));
  int changed = 0;
  for (const int device : Pointers(display.get())) {
    const Property current = ReadProperty(display.get(), device, speedName);
    if (floatType == None || current.type != floatType || current.format != 32 || current.items != 1) continue;
    // 32-bit property data travels as longs on the client side.
    long word = 0;
    std::memcpy(&word, &value, sizeof value);
    XIChangeProperty(display.get(), device, speedName, floatType, 32, XIPropModeReplace,
                     reinterpret_cast<unsigned char*>(&word), 1);
    ++changed;
  }
  XSync(display.get(), False);
  log.push_back(changed ? "pointer speed: " + LibinputSpeedText(speed) + " on " + LibinputPointersText(changed)
                        : "pointer speed: skipped (no libinput pointer, and X's core pointer has no speed)");
}

void X11PointerSettings::SetWheelScrollLines(int lines) {
  (void)lines;
  log.push_back("wheel scroll lines: skipped (X has no lines-per-notch setting)");
}

}  // namespace orbeko
