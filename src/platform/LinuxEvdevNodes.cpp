/*
 * Finds the evdev nodes of one USB mouse, opens and grabs them, and builds uinput twins of them.
 * FindMouseNodes lists udev's input event nodes and keeps those whose USB ancestor has the mouse's
 * ids and whose input parent reports mouse buttons or a wheel. Open stores each descriptor's path
 * in paths_, so that Grab and CreateMirror errors can name the node through PathOf; Close removes
 * the entry. CreateMirror copies the source's key, relative and misc capabilities and its identity
 * into a new uinput device whose name carries a suffix. DestroyMirror removes that device.
 */
#include "platform/LinuxEvdevNodes.h"
#include "platform/UdevLibrary.h"

#include <fcntl.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace orbeko {

namespace {

constexpr const char* kUinputPath = "/dev/uinput";
// Added to the mouse's own name, so the twin is told apart in input settings and logs.
constexpr std::string_view kMirrorSuffix = " (Orbeko filter)";
// The buttons that make a node a mouse's (BTN_LEFT .. BTN_TASK).
constexpr unsigned kFirstMouseButton = BTN_MOUSE;
// The button codes from kFirstMouseButton through this one, inclusive, are what
// CarriesButtonsOrWheel tests.
constexpr unsigned kLastMouseButton = BTN_TASK;

// Capability bitmaps are arrays of unsigned long, so bit n lives in word n / kBitsPerLong.
constexpr std::size_t kBitsPerLong = sizeof(unsigned long) * CHAR_BIT;

// Callers pass errno at once, before any other call can change it.
std::string Reason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// A null attribute gives false. Letter case is ignored, so hex digits match whichever case sysfs
// uses.
bool EqualsNoCase(const char* text, std::string_view expected) {
  if (!text || std::strlen(text) != expected.size()) return false;
  return std::equal(expected.begin(), expected.end(), text, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// A capability bitmap as sysfs shows it: hexadecimal longs, the most significant first.
bool HasBit(const char* bitmap, unsigned bit) {
  // Parsing stops at the first text that is not hex. On a 64-bit build, "3 0" gives the words [3,
  // 0]: bit 0 is in the last word and is clear, while bit 64 is in the first word and is set.
  if (!bitmap) return false;
  std::vector<unsigned long> words;
  const char* p = bitmap;
  for (;;) {
    char* end = nullptr;
    const unsigned long word = std::strtoul(p, &end, 16);
    if (end == p) break;
    words.push_back(word);
    p = end;
  }
  const std::size_t index = bit / kBitsPerLong;
  if (index >= words.size()) return false;
  return (words[words.size() - 1 - index] >> (bit % kBitsPerLong)) & 1UL;
}

// The mouse-button range is checked first; a wheel alone is also enough.
bool CarriesButtonsOrWheel(udev_device* input) {
  const char* keys = Udev().udev_device_get_sysattr_value(input, "capabilities/key");
  for (unsigned b = kFirstMouseButton; b <= kLastMouseButton; ++b) {
    if (HasBit(keys, b)) return true;
  }
  return HasBit(Udev().udev_device_get_sysattr_value(input, "capabilities/rel"), REL_WHEEL);
}

// There is no bounds check; callers size the vector from the bit count they test.
bool TestBit(const std::vector<unsigned long>& bits, unsigned bit) {
  return (bits[bit / kBitsPerLong] >> (bit % kBitsPerLong)) & 1UL;
}

// Lets unique_ptr release each udev object through the library loaded at run time.
struct UdevDeleter {
  void operator()(udev* u) const { Udev().udev_unref(u); }
  void operator()(udev_enumerate* e) const { Udev().udev_enumerate_unref(e); }
  void operator()(udev_device* d) const { Udev().udev_device_unref(d); }
};

// The event types the twin copies, with their bit count and uinput request. Absolute axes would need their
// ranges as well; the mouse has none.
struct MirroredType {
  unsigned type;
  unsigned count;
  unsigned long request;
};
// Only these three types are copied to the twin; any other type the source reports is left out.
constexpr MirroredType kMirroredTypes[] = {
    {EV_KEY, KEY_CNT, UI_SET_KEYBIT},
    {EV_REL, REL_CNT, UI_SET_RELBIT},
    {EV_MSC, MSC_CNT, UI_SET_MSCBIT},
};

}  // namespace

// On failure the list is empty and *error holds the reason, so error must not be null. On success
// *error is untouched.
std::vector<std::string> LinuxEvdevNodes::FindMouseNodes(std::string* error) {
  std::vector<std::string> found;
  if (const auto& loaded = LoadedUdev(); !loaded) {
    *error = loaded.error().reason;
    return found;
  }
  std::unique_ptr<udev, UdevDeleter> context(Udev().udev_new());
  if (!context) {
    *error = Reason("cannot use udev", errno);
    return found;
  }
  std::unique_ptr<udev_enumerate, UdevDeleter> enumerate(Udev().udev_enumerate_new(context.get()));
  if (!enumerate) {
    *error = Reason("cannot list input devices", errno);
    return found;
  }
  Udev().udev_enumerate_add_match_subsystem(enumerate.get(), "input");
  Udev().udev_enumerate_add_match_sysname(enumerate.get(), "event*");
  // udev reports failure as a negative errno, which is negated for strerror.
  if (const int r = Udev().udev_enumerate_scan_devices(enumerate.get()); r < 0) {
    *error = Reason("cannot list input devices", -r);
    return found;
  }

  // The mouse's ids as its USB device reports them in sysfs.
  const std::string vendor = UsbIdDigits(mouse_.vendor);
  const std::string product = UsbIdDigits(mouse_.product);
  udev_list_entry* entry = nullptr;
  for (entry = Udev().udev_enumerate_get_list_entry(enumerate.get()); entry;
       entry = Udev().udev_list_entry_get_next(entry)) {
    std::unique_ptr<udev_device, UdevDeleter> device(
        Udev().udev_device_new_from_syspath(context.get(), Udev().udev_list_entry_get_name(entry)));
    if (!device) continue;
    // Parents belong to the child and are not unreferenced.
    udev_device* usb = Udev().udev_device_get_parent_with_subsystem_devtype(device.get(), "usb", "usb_device");
    if (!usb || !EqualsNoCase(Udev().udev_device_get_sysattr_value(usb, "idVendor"), vendor) ||
        !EqualsNoCase(Udev().udev_device_get_sysattr_value(usb, "idProduct"), product)) {
      continue;
    }
    // The capabilities come from sysfs, so a node we may not open is still found and its open error said.
    udev_device* input = Udev().udev_device_get_parent_with_subsystem_devtype(device.get(), "input", nullptr);
    if (!input || !CarriesButtonsOrWheel(input)) continue;
    // A device without a node is skipped. The rest are sorted so the order stays the same from run
    // to run.
    if (const char* node = Udev().udev_device_get_devnode(device.get())) found.emplace_back(node);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The descriptor is non-blocking, so reading it never stalls the loop. Its path is recorded only
// when the open succeeds.
int LinuxEvdevNodes::Open(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason("cannot open " + path, errno);
    return -1;
  }
  paths_[fd] = path;
  return fd;
}

// EVIOCGRAB with 1 takes the node for this descriptor alone; 0 releases it.
bool LinuxEvdevNodes::Grab(int fd, bool grab, std::string* error) {
  if (::ioctl(fd, EVIOCGRAB, grab ? 1 : 0) < 0) {
    *error = Reason((grab ? "cannot grab " : "cannot release ") + PathOf(fd), errno);
    return false;
  }
  return true;
}

int LinuxEvdevNodes::CreateMirror(int sourceFd, std::string* error) {
  const std::string source = PathOf(sourceFd);
  // One more word than EV_CNT needs, so every event type bit fits.
  std::vector<unsigned long> types(EV_CNT / kBitsPerLong + 1, 0);
  if (::ioctl(sourceFd, EVIOCGBIT(0, types.size() * sizeof(unsigned long)), types.data()) < 0) {
    *error = Reason("cannot read the event types of " + source, errno);
    return -1;
  }
  input_id id{};
  if (::ioctl(sourceFd, EVIOCGID, &id) < 0) {
    *error = Reason("cannot read the identity of " + source, errno);
    return -1;
  }
  char name[UINPUT_MAX_NAME_SIZE] = {};
  // Reading one byte less than the buffer leaves a terminating zero.
  if (::ioctl(sourceFd, EVIOCGNAME(sizeof name - 1), name) < 0) {
    *error = Reason("cannot read the name of " + source, errno);
    return -1;
  }

  const int mirror = ::open(kUinputPath, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (mirror < 0) {
    *error = Reason(std::string("cannot open ") + kUinputPath, errno);
    return -1;
  }
  // Reads errno before close can change it, and closes the half-built uinput descriptor.
  auto fail = [&](const std::string& what) {
    *error = Reason(what, errno);
    ::close(mirror);
    return -1;
  };

  for (const MirroredType& t : kMirroredTypes) {
    if (!TestBit(types, t.type)) continue;
    std::vector<unsigned long> codes(t.count / kBitsPerLong + 1, 0);
    if (::ioctl(sourceFd, EVIOCGBIT(t.type, codes.size() * sizeof(unsigned long)), codes.data()) < 0) {
      return fail("cannot read the capabilities of " + source);
    }
    // The event type is enabled before any of its code bits.
    if (::ioctl(mirror, UI_SET_EVBIT, t.type) < 0) return fail("cannot set up the uinput device");
    for (unsigned code = 0; code < t.count; ++code) {
      if (TestBit(codes, code) && ::ioctl(mirror, t.request, code) < 0) {
        return fail("cannot set up the uinput device");
      }
    }
  }

  uinput_setup setup{};
  setup.id = id;
  // The suffix always fits: the mouse's own name gives way.
  std::string mirrorName(name, ::strnlen(name, sizeof name));
  // setup.name has UINPUT_MAX_NAME_SIZE (80) bytes and the suffix has 16 characters, so at most 63
  // characters of the source name are kept. A 70-character name is cut to 63, giving 79
  // characters, and the final byte stays zero from setup{}.
  mirrorName.resize(std::min(mirrorName.size(), sizeof setup.name - 1 - kMirrorSuffix.size()));
  mirrorName += kMirrorSuffix;
  std::memcpy(setup.name, mirrorName.data(), mirrorName.size());
  if (::ioctl(mirror, UI_DEV_SETUP, &setup) < 0) return fail("cannot set up the uinput device");
  // Creating the device fixes its capabilities, so every bit is set before this call.
  if (::ioctl(mirror, UI_DEV_CREATE) < 0) return fail("cannot create the uinput device");
  return mirror;
}

// A negative descriptor is ignored. Twin descriptors never enter paths_, so there is nothing to
// erase.
void LinuxEvdevNodes::DestroyMirror(int mirrorFd) {
  if (mirrorFd < 0) return;
  // Closing a uinput descriptor destroys its device as well; the explicit call only makes it prompt.
  ::ioctl(mirrorFd, UI_DEV_DESTROY);
  ::close(mirrorFd);
}

void LinuxEvdevNodes::Close(int fd) {
  if (fd < 0) return;
  paths_.erase(fd);
  ::close(fd);
}

// An unknown descriptor, say 7, is named "input node 7".
std::string LinuxEvdevNodes::PathOf(int fd) const {
  const auto it = paths_.find(fd);
  return it != paths_.end() ? it->second : "input node " + std::to_string(fd);
}

}  // namespace orbeko
