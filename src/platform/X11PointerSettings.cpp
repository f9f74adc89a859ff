#include "platform/X11PointerSettings.h"
// Before Xlib, whose Status macro would rename the loader's Status.
#include "platform/SharedLibrary.h"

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

// The calls made here into X11 and its input extension, loaded at the first setting (orbeko-ctl does not
// link them).
struct XCalls {
  decltype(&::XSetErrorHandler) SetErrorHandler;
  decltype(&::XOpenDisplay) OpenDisplay;
  decltype(&::XCloseDisplay) CloseDisplay;
  decltype(&::XFree) Free;
  decltype(&::XQueryExtension) QueryExtension;
  decltype(&::XInternAtom) InternAtom;
  decltype(&::XChangePointerControl) ChangePointerControl;
  decltype(&::XSync) Sync;
  decltype(&::XIQueryVersion) IQueryVersion;
  decltype(&::XIQueryDevice) IQueryDevice;
  decltype(&::XIFreeDeviceInfo) IFreeDeviceInfo;
  decltype(&::XIGetProperty) IGetProperty;
  decltype(&::XIChangeProperty) IChangeProperty;
};

Result<XCalls> LoadXCalls() {
  XCalls x{};
  SharedLibrary x11("libX11.so.6");
  x11.Bind(x.SetErrorHandler, "XSetErrorHandler");
  x11.Bind(x.OpenDisplay, "XOpenDisplay");
  x11.Bind(x.CloseDisplay, "XCloseDisplay");
  x11.Bind(x.Free, "XFree");
  x11.Bind(x.QueryExtension, "XQueryExtension");
  x11.Bind(x.InternAtom, "XInternAtom");
  x11.Bind(x.ChangePointerControl, "XChangePointerControl");
  x11.Bind(x.Sync, "XSync");
  if (!x11.status()) return x11.status().error();
  SharedLibrary xi("libXi.so.6");
  xi.Bind(x.IQueryVersion, "XIQueryVersion");
  xi.Bind(x.IQueryDevice, "XIQueryDevice");
  xi.Bind(x.IFreeDeviceInfo, "XIFreeDeviceInfo");
  xi.Bind(x.IGetProperty, "XIGetProperty");
  xi.Bind(x.IChangeProperty, "XIChangeProperty");
  if (!xi.status()) return xi.status().error();
  return x;
}

// Loaded once per process; the failure, when a library is missing, is kept and said at every setting.
const Result<XCalls>& TheXCalls() {
  static const Result<XCalls> calls = LoadXCalls();
  return calls;
}

int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// One display connection per call: the apply worker calls from its own thread. Xlib's default error
// handler ends the process; a device that vanishes under us must not. `skipped` says why there is none.
class DisplayConnection {
 public:
  DisplayConnection() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
      skipped_ = "no X display";
      return;
    }
    const Result<XCalls>& calls = TheXCalls();
    if (!calls) {
      skipped_ = calls.error().reason;
      return;
    }
    x_ = &calls.value();
    previous_ = x_->SetErrorHandler(IgnoreXError);
    display_ = x_->OpenDisplay(nullptr);
    if (!display_) skipped_ = "no X display";
  }
  ~DisplayConnection() {
    if (display_) x_->CloseDisplay(display_);
    if (previous_) x_->SetErrorHandler(previous_);
  }
  Display* get() const { return display_; }
  const XCalls& x() const { return *x_; }
  const std::string& skipped() const { return skipped_; }

 private:
  const XCalls* x_ = nullptr;
  Display* display_ = nullptr;
  XErrorHandler previous_ = nullptr;
  std::string skipped_;
};

struct XFreeDeleter {
  void operator()(unsigned char* data) const { TheXCalls().value().Free(data); }
};

// A device property as the server has it; `data` is empty when the device does not have it.
struct Property {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  std::unique_ptr<unsigned char, XFreeDeleter> data;
};

Property ReadProperty(const XCalls& x, Display* display, int device, Atom name) {
  Property p;
  if (name == None) return p;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Four bytes are enough for every property read here (one float, or up to four 8-bit flags).
  if (x.IGetProperty(display, device, name, 0, 1, False, AnyPropertyType, &p.type, &p.format, &p.items, &after,
                     &data) != Success) {
    return Property{};
  }
  p.data.reset(data);
  if (!p.data) p.items = 0;
  return p;
}

bool HasXInput2(const XCalls& x, Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (!x.QueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
  int major = 2, minor = 0;
  return x.IQueryVersion(display, &major, &minor) == Success;
}

// The physical pointers: slave pointers other than the XTEST ones.
std::vector<int> Pointers(const XCalls& x, Display* display) {
  std::vector<int> ids;
  if (!HasXInput2(x, display)) return ids;
  const Atom xtest = x.InternAtom(display, kXTestProperty, True);
  int count = 0;
  XIDeviceInfo* info = x.IQueryDevice(display, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    if (info[i].use != XISlavePointer) continue;
    if (ReadProperty(x, display, info[i].deviceid, xtest).items > 0) continue;
    ids.push_back(info[i].deviceid);
  }
  if (info) x.IFreeDeviceInfo(info);
  return ids;
}

std::string LibinputPointersText(int count) {
  return std::to_string(count) + (count == 1 ? " libinput pointer" : " libinput pointers");
}

}  // namespace

void X11PointerSettings::SetAcceleration(int threshold1, int threshold2, int acceleration) {
  DisplayConnection display;
  if (!display.get()) {
    log.push_back("pointer acceleration: skipped (" + display.skipped() + ")");
    return;
  }
  const XCalls& x = display.x();
  const bool enhanced = IsEnhancedPrecision(threshold1, threshold2, acceleration);
  const Atom profile = x.InternAtom(display.get(), kProfileProperty, True);
  int libinput = 0, others = 0;
  for (const int device : Pointers(x, display.get())) {
    const Property current = ReadProperty(x, display.get(), device, profile);
    if (current.type != XA_INTEGER || current.format != 8 || current.items < 2) {
      ++others;
      continue;
    }
    // As many flags as this libinput has profiles, exactly one of them set.
    std::vector<unsigned char> flags(current.items, 0);
    flags[enhanced ? kAdaptive : kFlat] = 1;
    x.IChangeProperty(display.get(), device, profile, XA_INTEGER, 8, XIPropModeReplace, flags.data(),
                      static_cast<int>(flags.size()));
    ++libinput;
  }
  std::string line = "pointer acceleration: ";
  if (libinput > 0) line += std::string(enhanced ? "adaptive" : "flat") + " on " + LibinputPointersText(libinput);
  if (libinput == 0 || others > 0) {
    // Faster movements travel further when enhanced; otherwise the pointer moves 1:1.
    x.ChangePointerControl(display.get(), True, True, enhanced ? 2 : 1, 1, enhanced ? 4 : 0);
    if (libinput > 0) line += ", ";
    line += std::string(enhanced ? "enhanced" : "off") + " on the core pointer control";
  }
  x.Sync(display.get(), False);
  log.push_back(line);
}

void X11PointerSettings::SetSpeed(int speed) {
  DisplayConnection display;
  if (!display.get()) {
    log.push_back("pointer speed: skipped (" + display.skipped() + ")");
    return;
  }
  const XCalls& x = display.x();
  const Atom speedName = x.InternAtom(display.get(), kSpeedProperty, True);
  const Atom floatType = x.InternAtom(display.get(), "FLOAT", True);
  const float value = static_cast<float>(LibinputSpeed(speed));
  int changed = 0;
  for (const int device : Pointers(x, display.get())) {
    const Property current = ReadProperty(x, display.get(), device, speedName);
    if (floatType == None || current.type != floatType || current.format != 32 || current.items != 1) continue;
    // 32-bit property data travels as longs on the client side.
    long word = 0;
    std::memcpy(&word, &value, sizeof value);
    x.IChangeProperty(display.get(), device, speedName, floatType, 32, XIPropModeReplace,
                      reinterpret_cast<unsigned char*>(&word), 1);
    ++changed;
  }
  x.Sync(display.get(), False);
  log.push_back(changed ? "pointer speed: " + LibinputSpeedText(speed) + " on " + LibinputPointersText(changed)
                        : "pointer speed: skipped (no libinput pointer, and X's core pointer has no speed)");
}

void X11PointerSettings::SetWheelScrollLines(int lines) {
  (void)lines;
  log.push_back("wheel scroll lines: skipped (X has no lines-per-notch setting)");
}

}  // namespace orbeko
