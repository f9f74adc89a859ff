#include "support/InputTestbed.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace orbeko::test {

namespace {

// The input layer's character devices: major 13, event nodes from minor 64.
constexpr int kInputMajor = 13;
constexpr int kEventMinorBase = 64;
constexpr int kEvdevVersion = 0x010001;
constexpr int kUinputVersion = 5;
// The events a reader's buffer holds: evdev's smallest, which a mouse gets (a power of two, one kept free).
constexpr std::size_t kEvdevBufferSize = 64;
// Devices made through /dev/uinput get input and event numbers from here on.
constexpr int kFirstUinputNumber = 20;
constexpr const char* kUinputNode = "/dev/uinput";
constexpr std::size_t kBitsPerLong = sizeof(unsigned long) * CHAR_BIT;

// The other vendor's mouse, plugged in on a port of its own.
constexpr std::uint16_t kOtherVendor = 0x046d;
constexpr std::uint16_t kOtherProduct = 0xc077;
constexpr const char* kOtherName = "Logitech USB Optical Mouse";
constexpr const char* kOtherUsb = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-7";

std::string Format(const char* format, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

using Bits = std::map<unsigned, std::set<unsigned>>;  // 0: event types; else the codes of that type

// The highest code of each type evdev answers EVIOCGBIT for.
int MaxCode(unsigned type) {
  switch (type) {
    case 0:
      return EV_MAX;
    case EV_KEY:
      return KEY_MAX;
    case EV_REL:
      return REL_MAX;
    case EV_ABS:
      return ABS_MAX;
    case EV_MSC:
      return MSC_MAX;
    case EV_LED:
      return LED_MAX;
    case EV_SND:
      return SND_MAX;
    case EV_FF:
      return FF_MAX;
    case EV_SW:
      return SW_MAX;
    default:
      return -1;
  }
}

std::vector<unsigned long> Words(const std::set<unsigned>& bits, int maxCode) {
  std::vector<unsigned long> words(static_cast<std::size_t>(maxCode) / kBitsPerLong + 1, 0);
  for (const unsigned b : bits) {
    if (b / kBitsPerLong < words.size()) words[b / kBitsPerLong] |= 1UL << (b % kBitsPerLong);
  }
  return words;
}

// A capability bitmap as sysfs prints it: the longs in hex, most significant first, leading zeros left out.
std::string SysfsBitmap(const std::set<unsigned>& bits, int maxCode) {
  const auto words = Words(bits, maxCode);
  std::string out;
  bool leading = true;
  for (std::size_t i = words.size(); i-- > 0;) {
    if (leading && words[i] == 0 && i > 0) continue;
    if (!leading) out += ' ';
    leading = false;
    out += Format("%lx", words[i]);
  }
  return out;
}

// The kernel's input modalias: ids, then each type's codes.
std::string Modalias(const input_id& id, const Bits& bits) {
  std::string out = Format("input:b%04Xv%04Xp%04Xe%04X-", id.bustype, id.vendor, id.product, id.version);
  const std::pair<char, unsigned> parts[] = {{'e', 0},      {'k', EV_KEY}, {'r', EV_REL}, {'a', EV_ABS}, {'m', EV_MSC},
                                             {'l', EV_LED}, {'s', EV_SND}, {'f', EV_FF},  {'w', EV_SW}};
  for (const auto& [letter, type] : parts) {
    out += letter;
    if (const auto it = bits.find(type); it != bits.end()) {
      for (const unsigned code : it->second) out += Format("%X,", code);
    }
  }
  return out;
}

Bits PointerBits(bool sideButtons) {
  Bits bits{{0, {EV_SYN, EV_KEY, EV_REL, EV_MSC}}, {EV_MSC, {MSC_SCAN}}};
  bits[EV_KEY] = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE};
  if (sideButtons) bits[EV_KEY].insert({BTN_SIDE, BTN_EXTRA});
  bits[EV_REL] = {REL_X, REL_Y, REL_WHEEL, REL_WHEEL_HI_RES};
  if (sideButtons) bits[EV_REL].insert({REL_HWHEEL, REL_HWHEEL_HI_RES});
  return bits;
}

Bits KeyboardBits() {
  Bits bits{{0, {EV_SYN, EV_KEY, EV_MSC, EV_LED, EV_REP}}, {EV_MSC, {MSC_SCAN}}, {EV_LED, {0, 1, 2, 3, 4}}};
  for (unsigned k = KEY_ESC; k <= KEY_KPDOT; ++k) bits[EV_KEY].insert(k);
  for (unsigned k = KEY_F11; k <= KEY_F12; ++k) bits[EV_KEY].insert(k);
  for (unsigned k = KEY_KPENTER; k <= KEY_DELETE; ++k) bits[EV_KEY].insert(k);
  for (unsigned k = KEY_LEFTMETA; k <= KEY_COMPOSE; ++k) bits[EV_KEY].insert(k);
  return bits;
}

// Adds a device from umockdev's record format, so it is whole before its "add" uevent goes out.
bool AddRecord(UMockdevTestbed* testbed, const char* subsystem, const std::string& syspath,
               const std::vector<std::pair<std::string, std::string>>& attributes,
               const std::vector<std::pair<std::string, std::string>>& properties,
               const std::vector<std::pair<std::string, std::string>>& links = {}) {
  DeviceRecord record{subsystem, syspath};
  for (const auto& [name, value] : attributes) record.attributes.insert(record.attributes.end(), {name, value});
  for (const auto& [name, value] : properties) record.properties.insert(record.properties.end(), {name, value});
  record.links = links;
  return AddDeviceRecord(testbed, record);
}

// An input device and its event device as the kernel and udev's input_id builtin show them.
struct InputRecord {
  std::string inputSyspath;
  std::string eventSyspath;
  int event;
  std::string name;
  std::string phys;
  input_id id;
  Bits bits;
  bool keyboard;
  std::string bus;  // ID_BUS: "usb", or empty for a virtual device
};

bool AddInputRecords(UMockdevTestbed* testbed, const InputRecord& r) {
  const std::string vendor = Format("%04x", r.id.vendor);
  const std::string product = Format("%04x", r.id.product);
  std::vector<std::pair<std::string, std::string>> attributes = {
      {"name", r.name},
      {"phys", r.phys},
      {"uniq", ""},
      {"id/bustype", Format("%04x", r.id.bustype)},
      {"id/vendor", vendor},
      {"id/product", product},
      {"id/version", Format("%04x", r.id.version)},
      {"properties", "0"},
      {"modalias", Modalias(r.id, r.bits)},
  };
  std::vector<std::pair<std::string, std::string>> properties = {
      {"PRODUCT", Format("%x/%x/%x/%x", r.id.bustype, r.id.vendor, r.id.product, r.id.version)},
      {"NAME", "\"" + r.name + "\""},
      {"PHYS", "\"" + r.phys + "\""},
      {"UNIQ", "\"\""},
      {"PROP", "0"},
      {"MODALIAS", Modalias(r.id, r.bits)},
  };
  const std::pair<const char*, unsigned> types[] = {{"ev", 0},       {"key", EV_KEY}, {"rel", EV_REL},
                                                    {"abs", EV_ABS}, {"msc", EV_MSC}, {"led", EV_LED},
                                                    {"snd", EV_SND}, {"ff", EV_FF},   {"sw", EV_SW}};
  for (const auto& [name, type] : types) {
    const auto it = r.bits.find(type);
    const std::string bitmap = SysfsBitmap(it != r.bits.end() ? it->second : std::set<unsigned>{}, MaxCode(type));
    attributes.emplace_back(std::string("capabilities/") + name, bitmap);
    if (it != r.bits.end()) {
      std::string upper = name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      properties.emplace_back(upper, bitmap);
    }
  }
  std::vector<std::pair<std::string, std::string>> udev = {{"ID_INPUT", "1"}};
  if (r.keyboard) {
    udev.insert(udev.end(), {{"ID_INPUT_KEY", "1"}, {"ID_INPUT_KEYBOARD", "1"}});
  } else {
    udev.emplace_back("ID_INPUT_MOUSE", "1");
  }
  if (!r.bus.empty()) udev.insert(udev.end(), {{"ID_BUS", r.bus}, {"ID_VENDOR_ID", vendor}, {"ID_MODEL_ID", product}});
  properties.insert(properties.end(), udev.begin(), udev.end());
  std::vector<std::pair<std::string, std::string>> eventProperties = {
      {"MAJOR", std::to_string(kInputMajor)},
      {"MINOR", std::to_string(kEventMinorBase + r.event)},
      {"DEVNAME", Format("/dev/input/event%d", r.event)},
  };
  eventProperties.insert(eventProperties.end(), udev.begin(), udev.end());
  return AddRecord(testbed, "input", r.inputSyspath, attributes, properties, {{"device", "../.."}}) &&
         AddRecord(testbed, "input", r.eventSyspath, {{"dev", Format("%d:%d", kInputMajor, kEventMinorBase + r.event)}},
                   eventProperties, {{"device", ".."}});
}

void RemoveInputRecords(UMockdevTestbed* testbed, const std::string& inputSyspath, const std::string& eventSyspath) {
  umockdev_testbed_uevent(testbed, eventSyspath.c_str(), "remove");
  umockdev_testbed_uevent(testbed, inputSyspath.c_str(), "remove");
  umockdev_testbed_remove_device(testbed, eventSyspath.c_str());
  umockdev_testbed_remove_device(testbed, inputSyspath.c_str());
}

std::string Property(UMockdevTestbed* testbed, const std::string& syspath, const char* name) {
  gchar* value = umockdev_testbed_get_property(testbed, syspath.c_str(), name);
  std::string result = value ? value : "";
  g_free(value);
  return result;
}

UMockdevIoctlData* Argument(UMockdevIoctlClient* client, std::size_t size) {
  GError* error = nullptr;
  UMockdevIoctlData* data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
  if (error) g_error_free(error);
  return data;
}

// An ioctl whose argument is a value, not a pointer (EVIOCGRAB, UI_SET_*BIT).
unsigned long ValueArgument(UMockdevIoctlClient* client) {
  unsigned long value = 0;
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  std::memcpy(&value, arg->data, std::min<std::size_t>(sizeof value, static_cast<std::size_t>(arg->data_len)));
  return value;
}

// Copies `size` bytes (at most what the caller asked for) to the caller and finishes with `result`.
void Reply(UMockdevIoctlClient* client, const void* bytes, std::size_t size, long result) {
  const std::size_t asked = _IOC_SIZE(umockdev_ioctl_client_get_request(client));
  const std::size_t n = std::min(size, asked);
  if (n > 0) {
    UMockdevIoctlData* data = Argument(client, asked);
    if (!data) {
      umockdev_ioctl_client_complete(client, -1, EFAULT);
      return;
    }
    umockdev_ioctl_data_update(data, 0, static_cast<guint8*>(const_cast<void*>(bytes)), static_cast<gint>(n));
    g_object_unref(data);
  }
  umockdev_ioctl_client_complete(client, result, 0);
}

void Fail(UMockdevIoctlClient* client, int error) {
  umockdev_ioctl_client_complete(client, -1, error);
}

}  // namespace

// Everything the handlers (on umockdev's thread) and the test's thread share, under one lock.
struct InputTestbed::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t version = 0;  // bumped with every change, so a wait misses none
  std::vector<Event> desktop;

  void Changed() {
    ++version;
    changed.notify_all();
  }
};

struct InputTestbed::Node {
  InputTestbed::Shared* shared = nullptr;
  TestbedInputDevice row;
  bool mouseOwn = true;  // follows the mouse's unplug
  std::string name, phys, devnode, parent, inputSyspath, eventSyspath;
  input_id id{};
  Bits bits;
  UMockdevIoctlBase* handler = nullptr;

  // Under the shared lock.
  bool present = false;
  unsigned generation = 0;  // bumped by each add: an open of an earlier one holds a dead node
  std::map<UMockdevIoctlClient*, unsigned> clients;
  UMockdevIoctlClient* grab = nullptr;
  int grabCalls = 0;
  int opens = 0;
  int probes = 0;
  int readsWhileGone = 0;
  int keeper = -1;  // the testbed's own ends of the FIFO behind the node
  int writer = -1;

  int event() const { return row.event; }

  bool Gone(UMockdevIoctlClient* client) const {
    const auto it = clients.find(client);
    return !present || it == clients.end() || it->second != generation;
  }

  // umockdev 0.17.16 never emits "client-vanished": a closed descriptor shows only as its client no longer
  // connected, so the testbed looks. Closing the node ends its grab, as evdev_release does.
  void Prune() {
    for (auto it = clients.begin(); it != clients.end();) {
      if (umockdev_ioctl_client_get_connected(it->first)) {
        ++it;
        continue;
      }
      if (grab == it->first) grab = nullptr;
      g_object_unref(it->first);
      it = clients.erase(it);
    }
  }
};

struct InputTestbed::UinputNode {
  InputTestbed::Shared* shared = nullptr;
  UMockdevIoctlBase* handler = nullptr;
  UMockdevTestbed* testbed = nullptr;
  std::string root;
  bool present = true;  // the test's thread only
  // Under the shared lock.
  std::map<UMockdevIoctlClient*, std::size_t> clients;  // index into devices
  std::vector<UinputDevice> devices;
  int nextNumber = kFirstUinputNumber;

  // A created device shows in sysfs as a virtual input device with its event node, as the kernel's do; the
  // node is a plain file (nothing reads a twin here, and a path missing from the testbed would be the
  // machine's own).
  InputRecord Record(const UinputDevice& device) const {
    const std::string input = Format("/sys/devices/virtual/input/input%d", device.number);
    Bits bits = device.bits;
    bits[0].insert(EV_SYN);
    return {input, input + Format("/event%d", device.number), device.number, device.name, "", device.id, bits, false,
            ""};
  }
  void Show(const UinputDevice& device) {
    std::ofstream(root + device.eventNode).close();
    AddInputRecords(testbed, Record(device));
  }
  void Hide(const UinputDevice& device) {
    const InputRecord r = Record(device);
    RemoveInputRecords(testbed, r.inputSyspath, r.eventSyspath);
    std::filesystem::remove(root + device.eventNode);
  }

  // As Node::Prune; closing the descriptor destroys its device.
  void Prune() {
    for (auto it = clients.begin(); it != clients.end();) {
      if (umockdev_ioctl_client_get_connected(it->first)) {
        ++it;
        continue;
      }
      UinputDevice& device = devices[it->second];
      if (device.created && !device.destroyed) {
        device.destroyed = true;
        Hide(device);
      }
      g_object_unref(it->first);
      it = clients.erase(it);
    }
  }
};

namespace {

using Node = InputTestbed::Node;
using UinputNode = InputTestbed::UinputNode;

void OnNodeConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
  auto* node = static_cast<Node*>(data);
  std::lock_guard lock(node->shared->mutex);
  node->clients[static_cast<UMockdevIoctlClient*>(g_object_ref(client))] = node->generation;
  ++node->opens;
  node->shared->Changed();
}

// Reads of a gone device fail with ENODEV, and evdev takes no read shorter than one event; otherwise the
// read is left to the FIFO behind the node, which holds the fed events, so a blocking or a non-blocking
// read and poll() behave as the reader opened the node.
gboolean OnNodeRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
  auto* node = static_cast<Node*>(data);
  std::unique_lock lock(node->shared->mutex);
  if (node->Gone(client)) {
    ++node->readsWhileGone;
    node->shared->Changed();
    lock.unlock();
    Fail(client, ENODEV);
    return TRUE;
  }
  lock.unlock();
  if (static_cast<std::size_t>(umockdev_ioctl_client_get_arg(client)->data_len) < sizeof(input_event)) {
    Fail(client, EINVAL);
    return TRUE;
  }
  return FALSE;
}

// evdev's ioctls as drivers/input/evdev.c answers them.
gboolean OnNodeIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
  auto* node = static_cast<Node*>(data);
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  std::unique_lock lock(node->shared->mutex);
  if (node->Gone(client)) {
    lock.unlock();
    Fail(client, ENODEV);
    return TRUE;
  }
  if (_IOC_TYPE(request) != 'E') {
    lock.unlock();
    Fail(client, EINVAL);
    return TRUE;
  }
  const unsigned nr = _IOC_NR(request);
  if (request == EVIOCGRAB) {
    ++node->grabCalls;
    node->Prune();
    int error = 0;
    if (ValueArgument(client)) {
      if (node->grab) {
        error = EBUSY;
      } else {
        node->grab = client;
      }
    } else if (node->grab != client) {
      error = EINVAL;
    } else {
      node->grab = nullptr;
    }
    node->shared->Changed();
    lock.unlock();
    umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
    return TRUE;
  }
  const Bits bits = node->bits;
  const std::string name = node->name;
  const std::string phys = node->phys;
  const input_id id = node->id;
  lock.unlock();

  auto string = [&](const std::string& text) {
    // str_to_user: the name with its terminator, cut to the caller's size.
    const std::size_t length = std::min(text.size() + 1, static_cast<std::size_t>(_IOC_SIZE(request)));
    Reply(client, text.c_str(), length, static_cast<long>(length));
  };
  if (request == EVIOCGVERSION) {
    Reply(client, &kEvdevVersion, sizeof kEvdevVersion, 0);
  } else if (request == EVIOCGID) {
    Reply(client, &id, sizeof id, 0);
  } else if (_IOC_DIR(request) == _IOC_READ && nr == _IOC_NR(EVIOCGNAME(0))) {
    string(name);
  } else if (_IOC_DIR(request) == _IOC_READ && nr == _IOC_NR(EVIOCGPHYS(0))) {
    string(phys);
  } else if (_IOC_DIR(request) == _IOC_READ && nr == _IOC_NR(EVIOCGUNIQ(0))) {
    Fail(client, ENOENT);
  } else if (_IOC_DIR(request) == _IOC_READ && nr == _IOC_NR(EVIOCGPROP(0))) {
    const unsigned long none[INPUT_PROP_CNT / kBitsPerLong + 1] = {};
    Reply(client, none, sizeof none, static_cast<long>(std::min<std::size_t>(sizeof none, _IOC_SIZE(request))));
  } else if (_IOC_DIR(request) == _IOC_READ && nr >= _IOC_NR(EVIOCGBIT(0, 0)) && nr <= _IOC_NR(EVIOCGBIT(EV_MAX, 0))) {
    const unsigned type = nr - _IOC_NR(EVIOCGBIT(0, 0));
    const int maxCode = MaxCode(type);
    if (maxCode < 0) {
      Fail(client, EINVAL);
      return TRUE;
    }
    const auto it = bits.find(type);
    const auto words = Words(it != bits.end() ? it->second : std::set<unsigned>{}, maxCode);
    const std::size_t size = std::min(words.size() * sizeof(unsigned long), std::size_t{_IOC_SIZE(request)});
    Reply(client, words.data(), size, static_cast<long>(size));
  } else if (_IOC_DIR(request) == _IOC_READ &&
             (nr == _IOC_NR(EVIOCGKEY(0)) || nr == _IOC_NR(EVIOCGLED(0)) || nr == _IOC_NR(EVIOCGSW(0)))) {
    // Nothing held, lit or switched.
    const std::vector<unsigned long> none(KEY_MAX / kBitsPerLong + 1, 0);
    const std::size_t size = std::min(none.size() * sizeof(unsigned long), std::size_t{_IOC_SIZE(request)});
    Reply(client, none.data(), size, static_cast<long>(size));
  } else if (request == EVIOCSCLOCKID) {
    umockdev_ioctl_client_complete(client, 0, 0);
  } else {
    Fail(client, EINVAL);
  }
  return TRUE;
}

void OnUinputConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
  auto* uinput = static_cast<UinputNode*>(data);
  std::lock_guard lock(uinput->shared->mutex);
  uinput->clients[static_cast<UMockdevIoctlClient*>(g_object_ref(client))] = uinput->devices.size();
  uinput->devices.emplace_back();
  uinput->shared->Changed();
}

// uinput's set-up as drivers/input/misc/uinput.c takes it: bits and the identity before UI_DEV_CREATE only.
gboolean OnUinputIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
  auto* uinput = static_cast<UinputNode*>(data);
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  uinput_setup setup{};
  if (request == UI_DEV_SETUP) {
    UMockdevIoctlData* arg = Argument(client, sizeof setup);
    if (!arg) {
      Fail(client, EFAULT);
      return TRUE;
    }
    std::memcpy(&setup, arg->data, std::min<std::size_t>(sizeof setup, static_cast<std::size_t>(arg->data_len)));
    g_object_unref(arg);
  }
  std::unique_lock lock(uinput->shared->mutex);
  const auto it = uinput->clients.find(client);
  if (it == uinput->clients.end()) {
    lock.unlock();
    Fail(client, ENODEV);
    return TRUE;
  }
  UinputDevice& device = uinput->devices[it->second];
  const bool live = device.created && !device.destroyed;
  int error = 0;
  long result = 0;
  struct SetBit {
    unsigned long request;
    unsigned type;
  };
  const SetBit setBits[] = {{UI_SET_EVBIT, 0},       {UI_SET_KEYBIT, EV_KEY}, {UI_SET_RELBIT, EV_REL},
                            {UI_SET_ABSBIT, EV_ABS}, {UI_SET_MSCBIT, EV_MSC}, {UI_SET_LEDBIT, EV_LED}};
  const SetBit* setBit = nullptr;
  for (const SetBit& s : setBits) {
    if (s.request == request) setBit = &s;
  }
  if (setBit) {
    const unsigned long code = ValueArgument(client);
    if (live || code > static_cast<unsigned long>(MaxCode(setBit->type))) {
      error = EINVAL;
    } else {
      device.bits[setBit->type].insert(static_cast<unsigned>(code));
    }
  } else if (request == UI_DEV_SETUP) {
    if (live || setup.name[0] == '\0') {
      error = EINVAL;
    } else {
      device.id = setup.id;
      device.name.assign(setup.name, ::strnlen(setup.name, sizeof setup.name));
    }
  } else if (request == UI_DEV_CREATE) {
    if (live || device.name.empty()) {
      error = EINVAL;
    } else {
      device.created = true;
      device.destroyed = false;
      device.number = uinput->nextNumber++;
      device.eventNode = Format("/dev/input/event%d", device.number);
      uinput->Show(device);
    }
  } else if (request == UI_DEV_DESTROY) {
    if (live) {
      device.destroyed = true;
      uinput->Hide(device);
    }
  } else if (request == UI_GET_VERSION) {
    lock.unlock();
    Reply(client, &kUinputVersion, sizeof kUinputVersion, 0);
    return TRUE;
  } else {
    error = EINVAL;
  }
  uinput->shared->Changed();
  lock.unlock();
  umockdev_ioctl_client_complete(client, error ? -1 : result, error);
  return TRUE;
}

// write() of whole events to a created device: what the desktop then gets from it.
gboolean OnUinputWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
  auto* uinput = static_cast<UinputNode*>(data);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  const std::size_t length = static_cast<std::size_t>(arg->data_len);
  std::unique_lock lock(uinput->shared->mutex);
  const auto it = uinput->clients.find(client);
  UinputDevice* device = it != uinput->clients.end() ? &uinput->devices[it->second] : nullptr;
  // Before UI_DEV_CREATE a write would be the old set-up structure, which nothing here uses.
  if (!device || !device->created || device->destroyed || (length != 0 && length < sizeof(input_event))) {
    lock.unlock();
    Fail(client, EINVAL);
    return TRUE;
  }
  const std::size_t count = length / sizeof(input_event);
  for (std::size_t i = 0; i < count; ++i) {
    input_event ev;
    std::memcpy(&ev, arg->data + i * sizeof ev, sizeof ev);
    device->emitted.push_back({ev.type, ev.code, ev.value});
    uinput->shared->desktop.push_back({ev.type, ev.code, ev.value});
  }
  uinput->shared->Changed();
  lock.unlock();
  umockdev_ioctl_client_complete(client, static_cast<long>(count * sizeof(input_event)), 0);
  return TRUE;
}

}  // namespace

InputTestbed::InputTestbed(MouseTestbed& mouse, std::vector<TestbedInputDevice> devices)
    : mouse_(mouse), shared_(std::make_unique<Shared>()) {
  if (!mouse_.Error().empty()) {
    error_ = "the mouse's testbed does not stand: " + mouse_.Error();
    return;
  }
  UMockdevTestbed* testbed = mouse_.Raw();
  for (const TestbedInputDevice& row : devices) {
    auto node = std::make_unique<Node>();
    node->shared = shared_.get();
    node->row = row;
    node->devnode = Format("/dev/input/event%d", row.event);
    node->bits = row.kind == InputKind::kKeyboard ? KeyboardBits() : PointerBits(row.hidIndex >= 0);
    if (row.hidIndex >= 0) {
      node->parent = mouse_.HidSyspath(row.hidIndex);
      node->phys = Property(testbed, node->parent, "HID_PHYS");
      // hid-input names an input after its application; a name that already ends so stays as it is.
      node->name = Property(testbed, node->parent, "HID_NAME");
      const std::string suffix = row.kind == InputKind::kKeyboard ? "Keyboard" : "Mouse";
      if (!node->name.ends_with(suffix)) node->name += " " + suffix;
      node->id = {BUS_USB, mouse_.Description().vendorId, mouse_.Description().productId, 0x0100};
    } else {
      if (otherHid_.empty() && !AddOtherMouse()) return;
      node->mouseOwn = false;
      node->parent = otherHid_;
      node->phys = "usb-0000:00:14.0-7/input0";
      node->name = kOtherName;
      node->id = {BUS_USB, kOtherVendor, kOtherProduct, 0x0110};
    }
    node->inputSyspath = node->parent + Format("/input/input%d", row.input);
    node->eventSyspath = node->inputSyspath + Format("/event%d", row.event);
    nodes_.push_back(std::move(node));
  }
  uinput_ = std::make_unique<UinputNode>();
  uinput_->shared = shared_.get();
  uinput_->testbed = mouse_.Raw();
  uinput_->root = mouse_.Root();

  // The handlers first, so a node answers from the moment its device is announced.
  std::string failure;
  mouse_.OnLoop([&] {
    auto attach = [&](const std::string& devnode, UMockdevIoctlBase* handler) {
      GError* error = nullptr;
      if (!umockdev_testbed_attach_ioctl(mouse_.Raw(), devnode.c_str(), handler, &error) && failure.empty()) {
        failure = "cannot attach to " + devnode + ": " + (error ? error->message : "?");
      }
      if (error) g_error_free(error);
    };
    for (auto& node : nodes_) {
      node->handler = umockdev_ioctl_base_new();
      g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(OnNodeIoctl), node.get());
      g_signal_connect(node->handler, "handle-read", G_CALLBACK(OnNodeRead), node.get());
      g_signal_connect(node->handler, "client-connected", G_CALLBACK(OnNodeConnected), node.get());
      attach(node->devnode, node->handler);
    }
    uinput_->handler = umockdev_ioctl_base_new();
    g_signal_connect(uinput_->handler, "handle-ioctl", G_CALLBACK(OnUinputIoctl), uinput_.get());
    g_signal_connect(uinput_->handler, "handle-write", G_CALLBACK(OnUinputWrite), uinput_.get());
    g_signal_connect(uinput_->handler, "client-connected", G_CALLBACK(OnUinputConnected), uinput_.get());
    attach(kUinputNode, uinput_->handler);
  });
  if (!failure.empty()) {
    error_ = failure;
    return;
  }
  // uinput is a misc device without a sysfs parent worth modelling; its node is all a program opens.
  std::ofstream(mouse_.Root() + kUinputNode).close();
  for (auto& node : nodes_) {
    if (!AddDevice(*node)) return;
  }
  mouse_.OnUnplug([this] {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
      if ((*it)->mouseOwn) RemoveDevice(**it);
    }
  });
  mouse_.OnPlug([this] {
    for (auto& node : nodes_) {
      if (node->mouseOwn) AddDevice(*node);
    }
  });
}

InputTestbed::~InputTestbed() {
  // The handlers run on umockdev's own thread: once every program's descriptor is closed nothing calls them,
  // and they can go.
  WaitUntil(
      [this] {
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
          if (Readers(static_cast<int>(i)) > 0) return false;
        }
        return !uinput_ || UinputOpen() == 0;
      },
      std::chrono::seconds(5));
  mouse_.OnLoop([this] {
    for (auto& node : nodes_) {
      if (!node->handler) continue;
      GError* error = nullptr;
      umockdev_testbed_detach_ioctl(mouse_.Raw(), node->devnode.c_str(), &error);
      if (error) g_error_free(error);
    }
    if (uinput_ && uinput_->handler && uinput_->present) {
      GError* error = nullptr;
      umockdev_testbed_detach_ioctl(mouse_.Raw(), kUinputNode, &error);
      if (error) g_error_free(error);
    }
  });
  for (auto& node : nodes_) {
    if (node->handler) {
      g_signal_handlers_disconnect_by_data(node->handler, node.get());
      g_object_unref(node->handler);
    }
    for (const auto& [client, generation] : node->clients) g_object_unref(client);
    if (node->writer >= 0) ::close(node->writer);
    if (node->keeper >= 0) ::close(node->keeper);
  }
  if (uinput_) {
    for (const auto& [client, index] : uinput_->clients) g_object_unref(client);
  }
  if (uinput_ && uinput_->handler) {
    g_signal_handlers_disconnect_by_data(uinput_->handler, uinput_.get());
    g_object_unref(uinput_->handler);
  }
}

bool InputTestbed::AddOtherMouse() {
  UMockdevTestbed* testbed = mouse_.Raw();
  const std::string vid = Format("%04x", kOtherVendor);
  const std::string pid = Format("%04x", kOtherProduct);
  const std::string usb = kOtherUsb;
  const std::string interface = usb + "/1-7:1.0";
  otherHid_ = interface + Format("/0003:%04X:%04X.0001", kOtherVendor, kOtherProduct);
  const bool added =
      AddRecord(testbed, "usb", usb,
                {{"idVendor", vid}, {"idProduct", pid}, {"manufacturer", "Logitech"}, {"product", "USB Optical Mouse"}},
                {{"DEVTYPE", "usb_device"}, {"DRIVER", "usb"}, {"PRODUCT", vid + "/" + pid + "/340"}}) &&
      AddRecord(testbed, "usb", interface,
                {{"bInterfaceNumber", "00"},
                 {"bInterfaceClass", "03"},
                 {"bInterfaceSubClass", "01"},
                 {"bInterfaceProtocol", "02"}},
                {{"DEVTYPE", "usb_interface"}, {"DRIVER", "usbhid"}, {"INTERFACE", "3/1/2"}}) &&
      AddRecord(testbed, "hid", otherHid_, {},
                {{"DRIVER", "hid-generic"},
                 {"HID_ID", Format("0003:%08X:%08X", kOtherVendor, kOtherProduct)},
                 {"HID_NAME", kOtherName},
                 {"HID_PHYS", "usb-0000:00:14.0-7/input0"}});
  if (!added) error_ = "umockdev cannot add the other vendor's mouse";
  return added;
}

bool InputTestbed::AddDevice(Node& node) {
  UMockdevTestbed* testbed = mouse_.Raw();
  // The node is a FIFO the testbed writes the fed events into; made before the device is announced.
  const std::string file = mouse_.Root() + node.devnode;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::filesystem::remove(file);
  if (::mkfifo(file.c_str(), 0660) != 0) {
    error_ = "cannot make " + file + ": " + std::strerror(errno);
    return false;
  }
  // A reader of its own first, so that the writer may open without blocking; the writer stays open until
  // the device goes, so a reader's poll() sees the hang-up then.
  const int keeper = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  {
    std::lock_guard lock(shared_->mutex);
    node.keeper = keeper;
    node.writer = writer;
    node.present = true;
    ++node.generation;
    node.grab = nullptr;
  }

  if (!AddInputRecords(testbed, {node.inputSyspath, node.eventSyspath, node.event(), node.name, node.phys, node.id,
                                 node.bits, node.row.kind == InputKind::kKeyboard, "usb"})) {
    error_ = "umockdev cannot add the input devices of " + node.devnode;
    return false;
  }
  if (keeper < 0 || writer < 0) {
    error_ = "cannot open " + file;
    return false;
  }
  return true;
}

void InputTestbed::RemoveDevice(Node& node) {
  {
    std::lock_guard lock(shared_->mutex);
    if (!node.present) return;
    node.present = false;
    node.grab = nullptr;
    // The last writer gone: a reader's poll() reports the hang-up, as evdev's does for a gone device.
    ::close(node.writer);
    ::close(node.keeper);
    node.writer = node.keeper = -1;
    shared_->Changed();
  }
  RemoveInputRecords(mouse_.Raw(), node.inputSyspath, node.eventSyspath);
  std::filesystem::remove(mouse_.Root() + node.devnode);
}

void InputTestbed::Unplug(int index) {
  RemoveDevice(*nodes_.at(index));
}

void InputTestbed::Plug(int index) {
  Node& node = *nodes_.at(index);
  if (!node.present) AddDevice(node);
}

std::string InputTestbed::EventNode(int index) const {
  return nodes_.at(index)->devnode;
}

std::string InputTestbed::InputSyspath(int index) const {
  return nodes_.at(index)->inputSyspath;
}

void InputTestbed::Feed(int index, const std::vector<Event>& events) {
  Node& node = *nodes_.at(index);
  std::lock_guard lock(shared_->mutex);
  if (node.writer < 0) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  auto queue = [&](const Event& e) {
    input_event raw{};
    raw.input_event_sec = now.tv_sec;
    raw.input_event_usec = now.tv_nsec / 1000;
    raw.type = e.type;
    raw.code = e.code;
    raw.value = e.value;
    if (::write(node.writer, &raw, sizeof raw) != static_cast<ssize_t>(sizeof raw)) {
      std::fprintf(stderr, "InputTestbed: cannot queue an event on %s\n", node.devnode.c_str());
    }
  };
  for (const Event& e : events) {
    if (!node.grab && node.mouseOwn && node.row.kind == InputKind::kPointer) shared_->desktop.push_back(e);
    // A reader's buffer that fills up loses everything it holds: evdev leaves SYN_DROPPED and the newest
    // event (drivers/input/evdev.c, __pass_event).
    int pending = 0;
    ::ioctl(node.keeper, FIONREAD, &pending);
    if (static_cast<std::size_t>(pending) / sizeof(input_event) + 1 >= kEvdevBufferSize) {
      std::vector<std::uint8_t> lost(static_cast<std::size_t>(pending));
      if (::read(node.keeper, lost.data(), lost.size()) != pending) {
        std::fprintf(stderr, "InputTestbed: cannot drop the events queued on %s\n", node.devnode.c_str());
      }
      queue({EV_SYN, SYN_DROPPED, 0});
    }
    queue(e);
  }
}

bool InputTestbed::Grabbed(int index) const {
  std::lock_guard lock(shared_->mutex);
  nodes_.at(index)->Prune();
  return nodes_.at(index)->grab != nullptr;
}

int InputTestbed::GrabCalls(int index) const {
  std::lock_guard lock(shared_->mutex);
  return nodes_.at(index)->grabCalls;
}

int InputTestbed::Opens(int index) const {
  Node& node = *nodes_.at(index);
  // umockdev takes an open on its own thread, later than the open() that made it, in order: once an ioctl
  // through a later open of our own is answered, every earlier open has been counted; ours is left out.
  const int fd = ::open(node.devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    {
      std::lock_guard lock(shared_->mutex);
      ++node.probes;
    }
    int version = 0;
    ::ioctl(fd, EVIOCGVERSION, &version);
    ::close(fd);
  }
  std::lock_guard lock(shared_->mutex);
  return node.opens - node.probes;
}

int InputTestbed::ReadsWhileGone(int index) const {
  std::lock_guard lock(shared_->mutex);
  return nodes_.at(index)->readsWhileGone;
}

int InputTestbed::Readers(int index) const {
  std::lock_guard lock(shared_->mutex);
  nodes_.at(index)->Prune();
  return static_cast<int>(nodes_.at(index)->clients.size());
}

std::vector<UinputDevice> InputTestbed::Uinput() const {
  std::lock_guard lock(shared_->mutex);
  uinput_->Prune();
  return uinput_->devices;
}

int InputTestbed::UinputOpen() const {
  std::lock_guard lock(shared_->mutex);
  uinput_->Prune();
  return static_cast<int>(uinput_->clients.size());
}

std::vector<Event> InputTestbed::DesktopSaw() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->desktop;
}

void InputTestbed::SetUinputLoaded(bool loaded) {
  if (uinput_->present == loaded) return;
  // A FIFO nobody reads refuses a non-blocking open for writing with ENXIO, as a node without its driver
  // does. umockdev 0.17.16 connects a failed open to the node's handler all the same, and never lets go of
  // it; without a handler that stray connection is not taken for a program's open descriptor.
  const std::string file = mouse_.Root() + kUinputNode;
  std::filesystem::remove(file);
  mouse_.OnLoop([&] {
    GError* error = nullptr;
    if (loaded) {
      umockdev_testbed_attach_ioctl(mouse_.Raw(), kUinputNode, uinput_->handler, &error);
    } else {
      umockdev_testbed_detach_ioctl(mouse_.Raw(), kUinputNode, &error);
    }
    if (error) g_error_free(error);
  });
  uinput_->present = loaded;
  if (loaded) {
    std::ofstream(file).close();
  } else {
    ::mkfifo(file.c_str(), 0660);
  }
}

bool InputTestbed::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(shared_->mutex);
  for (;;) {
    const std::uint64_t seen = shared_->version;
    lock.unlock();
    if (condition()) return true;
    lock.lock();
    if (std::chrono::steady_clock::now() >= deadline) {
      lock.unlock();
      return condition();
    }
    // A close is seen only by looking (see Node::Prune), so the wait looks again now and then as well.
    shared_->changed.wait_for(lock, std::chrono::milliseconds(5), [&] { return shared_->version != seen; });
  }
}

}  // namespace orbeko::test
