#include "support/MouseTestbed.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <linux/ioctl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <utility>

#include "device/TracingHidBackend.h"

namespace orbeko::test {

namespace {

// hidraw's character-device major on a desktop kernel; only its presence matters to udev and the programs.
constexpr int kHidrawMajor = 242;
// A full output report: the report id and 32 data bytes.
constexpr std::size_t kOutputReportSize = 33;

std::string Format(const char* format, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool AddDeviceRecord(UMockdevTestbed* testbed, const DeviceRecord& device) {
  std::string text = "P: " + device.syspath.substr(4) + "\nE: SUBSYSTEM=" + device.subsystem + "\n";
  for (std::size_t i = 0; i + 1 < device.properties.size(); i += 2) {
    text += "E: " + device.properties[i] + "=" + device.properties[i + 1] + "\n";
  }
  // Text attributes end in a newline, as the kernel's do; "dev" is read by umockdev itself.
  for (std::size_t i = 0; i + 1 < device.attributes.size(); i += 2) {
    const std::string& name = device.attributes[i];
    text += "A: " + name + "=" + Escaped(device.attributes[i + 1] + (name == "dev" ? "" : "\n")) + "\n";
  }
  for (const auto& [name, bytes] : device.binary) {
    text += "H: " + name + "=";
    for (const std::uint8_t b : bytes) text += Format("%02X", b);
    text += "\n";
  }
  for (const auto& [name, target] : device.links) text += "L: " + name + "=" + target + "\n";
  GError* error = nullptr;
  const bool added = umockdev_testbed_add_from_string(testbed, text.c_str(), &error);
  if (error) g_error_free(error);
  return added;
}

// One /dev/hidrawN node of the testbed with its handler. Every open of the node is a client; each client
// gets its own read and write handle on the emulated mouse's interface, as an open file of the kernel's
// node is bound to the device as it was when opened.
struct MouseTestbed::ServedNode {
  MouseTestbed* owner = nullptr;
  EmulatedMouse* mouse = nullptr;  // what answers it
  bool ofTheMouse = true;          // unplugged with the mouse (not a device beside it)
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::string devnode;
  int emulatedIndex = 0;
  std::vector<std::uint8_t> descriptor;
  bool missing = false;
  UMockdevIoctlBase* handler = nullptr;
  std::atomic<int> opens{0};
  std::atomic<int> probes{0};  // opens of the testbed's own, from Opens
  struct Client {
    int read = HidBackend::kInvalidHandle;
    int write = HidBackend::kInvalidHandle;
    unsigned generation = 0;  // the testbed's generation when it opened
  };
  std::map<UMockdevIoctlClient*, Client> clients;  // touched by the handler's signals only

  Client Of(UMockdevIoctlClient* client) const {
    const auto it = clients.find(client);
    return it != clients.end() ? it->second : Client{};
  }
  // A handle opened before the last unplug: hidraw answers its ioctls and writes with ENODEV.
  bool Gone(UMockdevIoctlClient* client) const {
    const auto it = clients.find(client);
    if (it == clients.end()) return true;
    return ofTheMouse && (it->second.generation != owner->Generation() || !owner->Plugged());
  }
};

namespace {

using ServedNode = MouseTestbed::ServedNode;

void OnConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
  auto* node = static_cast<ServedNode*>(data);
  ++node->opens;
  const std::string path = EmulatedMouse::InterfacePath(node->emulatedIndex);
  EmulatedMouse& mouse = *node->mouse;
  node->clients[client] = {mouse.Open(path, HidAccess::kRead), mouse.Open(path, HidAccess::kWrite),
                           node->owner->Generation()};
}

void OnVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
  auto* node = static_cast<ServedNode*>(data);
  const ServedNode::Client handles = node->Of(client);
  node->mouse->Close(handles.read);
  node->mouse->Close(handles.write);
  node->clients.erase(client);
}

// The argument of an ioctl as a buffer of `size` bytes, copied from the program; null when it has none.
UMockdevIoctlData* Argument(UMockdevIoctlClient* client, std::size_t size) {
  GError* error = nullptr;
  UMockdevIoctlData* data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
  if (error) g_error_free(error);
  return data;
}

void Reply(UMockdevIoctlClient* client, UMockdevIoctlData* data, const void* bytes, std::size_t size, long result) {
  umockdev_ioctl_data_update(data, 0, static_cast<guint8*>(const_cast<void*>(bytes)), static_cast<gint>(size));
  g_object_unref(data);
  umockdev_ioctl_client_complete(client, result, 0);
}

// The hidraw ioctls as drivers/hid/hidraw.c answers them; feature reports go to the emulated mouse.
gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer userData) {
  auto* node = static_cast<ServedNode*>(userData);
  EmulatedMouse& mouse = *node->mouse;
  const int refused = node->owner->FailureErrno();
  const gulong request = umockdev_ioctl_client_get_request(client);
  const std::size_t size = _IOC_SIZE(request);
  if (_IOC_TYPE(request) != 'H') {
    umockdev_ioctl_client_complete(client, -1, ENOTTY);
    return TRUE;
  }
  if (node->Gone(client)) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return TRUE;
  }
  UMockdevIoctlData* data = size ? Argument(client, size) : nullptr;
  if (size && !data) {
    umockdev_ioctl_client_complete(client, -1, EFAULT);
    return TRUE;
  }
  const auto [read, write, generation] = node->Of(client);
  switch (_IOC_NR(request)) {
    case _IOC_NR(HIDIOCGRDESCSIZE): {
      const int length = static_cast<int>(node->descriptor.size());
      Reply(client, data, &length, sizeof length, 0);
      return TRUE;
    }
    case _IOC_NR(HIDIOCGRDESC): {
      hidraw_report_descriptor d{};
      std::memcpy(&d, data->data, std::min<std::size_t>(sizeof d, data->data_len));
      if (d.size > HID_MAX_DESCRIPTOR_SIZE - 1) {
        g_object_unref(data);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return TRUE;
      }
      std::memcpy(d.value, node->descriptor.data(), std::min<std::size_t>(d.size, node->descriptor.size()));
      Reply(client, data, &d, sizeof d, 0);
      return TRUE;
    }
    case _IOC_NR(HIDIOCGRAWINFO): {
      hidraw_devinfo info{};
      info.bustype = BUS_USB;
      info.vendor = static_cast<__s16>(node->vendorId);
      info.product = static_cast<__s16>(node->productId);
      Reply(client, data, &info, sizeof info, 0);
      return TRUE;
    }
    case _IOC_NR(HIDIOCSFEATURE(0)): {
      std::vector<std::uint8_t> report(data->data, data->data + data->data_len);
      g_object_unref(data);
      const bool ok = mouse.SetFeature(write, report.data(), report.size());
      umockdev_ioctl_client_complete(client, ok ? static_cast<long>(size) : -1, ok ? 0 : refused);
      return TRUE;
    }
    case _IOC_NR(HIDIOCGFEATURE(0)): {
      std::vector<std::uint8_t> report(data->data, data->data + data->data_len);
      if (!mouse.GetFeature(read, report.data(), report.size())) {
        g_object_unref(data);
        umockdev_ioctl_client_complete(client, -1, refused);
        return TRUE;
      }
      Reply(client, data, report.data(), report.size(), static_cast<long>(size));
      return TRUE;
    }
    default:
      if (data) g_object_unref(data);
      umockdev_ioctl_client_complete(client, -1, EINVAL);
      return TRUE;
  }
}

// write() of an output report; hidraw takes it whole or fails.
gboolean OnWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer userData) {
  auto* node = static_cast<ServedNode*>(userData);
  if (node->Gone(client)) {
    umockdev_ioctl_client_complete(client, -1, ENODEV);
    return TRUE;
  }
  UMockdevIoctlData* data = umockdev_ioctl_client_get_arg(client);
  const std::size_t length = static_cast<std::size_t>(data->data_len);
  if (length != kOutputReportSize) {
    umockdev_ioctl_client_complete(client, -1, EPIPE);
    return TRUE;
  }
  const bool ok = node->mouse->WriteOutput(node->Of(client).write, data->data, length);
  umockdev_ioctl_client_complete(client, ok ? static_cast<long>(length) : -1, ok ? 0 : node->owner->FailureErrno());
  return TRUE;
}

// read(): hidraw fails a read on a gone device with EIO; the mouse sends no input reports here otherwise,
// so a live node's read is left to the plain file behind it.
gboolean OnRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer userData) {
  if (!static_cast<ServedNode*>(userData)->Gone(client)) return FALSE;
  umockdev_ioctl_client_complete(client, -1, EIO);
  return TRUE;
}

}  // namespace

MouseTestbed::MouseTestbed(TestbedDescription description, EmulatedMouse::Config config)
    : description_(std::move(description)), mouse_(config) {
  // Outside the preload library, add_device checks parents against the real /sys and refuses.
  const char* preload = std::getenv("LD_PRELOAD");
  if (!preload || !std::strstr(preload, "libumockdev-preload")) {
    error_ = "not running under umockdev's preload library";
    return;
  }
  if (Build()) Serve();
}

MouseTestbed::~MouseTestbed() {
  // Quit from inside the loop: a quit before the thread entered g_main_loop_run would be forgotten.
  if (thread_.joinable()) {
    g_main_context_invoke(
        context_,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
  }
  for (auto& node : nodes_) {
    if (node->handler) g_object_unref(node->handler);
  }
  if (loop_) g_main_loop_unref(loop_);
  if (context_) g_main_context_unref(context_);
  if (testbed_) g_object_unref(testbed_);
}

std::string MouseTestbed::Root() const {
  gchar* root = umockdev_testbed_get_root_dir(testbed_);
  std::string result = root;
  g_free(root);
  return result;
}

std::string MouseTestbed::Node(int index) const {
  return nodes_.at(index)->devnode;
}

std::string MouseTestbed::HidrawSyspath(int index) const {
  return hidrawSyspaths_.at(index);
}

std::string MouseTestbed::HidSyspath(int index) const {
  return hidSyspaths_.at(index);
}

void MouseTestbed::OnLoop(const std::function<void()>& call) {
  struct Pending {
    const std::function<void()>* call;
    std::promise<void> done;
  } pending{&call, {}};
  auto finished = pending.done.get_future();
  g_main_context_invoke(
      context_,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Pending*>(data);
        (*p->call)();
        p->done.set_value();
        return G_SOURCE_REMOVE;
      },
      &pending);
  finished.wait();
}

void MouseTestbed::Probe(ServedNode& node) const {
  // umockdev takes each open on its own thread, later than the open() that made it. The handler takes
  // the opens of a node in order, so once an ioctl through a later open of our own is answered, every
  // earlier open has been taken.
  const int fd = ::open(node.devnode.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ++node.probes;
    hidraw_devinfo info{};
    ::ioctl(fd, HIDIOCGRAWINFO, &info);
    ::close(fd);
  }
}

int MouseTestbed::Opens(int index) const {
  ServedNode& node = *nodes_.at(index);
  Probe(node);
  return node.opens.load() - node.probes.load();
}

void MouseTestbed::Uevent(const std::string& action) {
  if (action == "remove") {
    for (auto it = syspaths_.rbegin(); it != syspaths_.rend(); ++it) {
      umockdev_testbed_uevent(testbed_, it->c_str(), action.c_str());
    }
  } else {
    for (const auto& syspath : syspaths_) umockdev_testbed_uevent(testbed_, syspath.c_str(), action.c_str());
  }
}

bool MouseTestbed::Build() {
  EmulatedMouse descriptors;
  const auto emulated = descriptors.Enumerate();
  const int devices = 1 + static_cast<int>(description_.others.size());
  for (int k = 0; k < devices; ++k) {
    const TestbedDevice& d = k == 0 ? description_ : description_.others[k - 1];
    if (k > 0) otherMice_.push_back(std::make_unique<EmulatedMouse>());
    firstIndex_.push_back(static_cast<int>(nodes_.size()));
    for (const TestbedInterface& in : d.interfaces) {
      auto node = std::make_unique<ServedNode>();
      node->owner = this;
      node->mouse = &Mouse(k);
      node->ofTheMouse = k == 0;
      node->vendorId = d.vendorId;
      node->productId = d.productId;
      node->devnode = Format("/dev/hidraw%d", in.hidraw);
      node->emulatedIndex = in.emulatedIndex;
      node->descriptor = in.descriptor ? *in.descriptor : emulated.at(in.emulatedIndex).reportDescriptor;
      node->missing = in.nodeMissing;
      if (k == 0 && in.emulatedIndex == EmulatedMouse::kInterfaceCount - 1) vendorIndex_ = int(nodes_.size());
      nodes_.push_back(std::move(node));
    }
  }
  hidSyspaths_.resize(nodes_.size());
  hidrawSyspaths_.resize(nodes_.size());
  testbed_ = umockdev_testbed_new();
  for (int k = 0; k < devices; ++k) {
    if (!AddDevices(k)) return false;
  }
  return true;
}

bool MouseTestbed::AddDevices(int device) {
  const TestbedDevice& d = device == 0 ? description_ : description_.others[device - 1];
  std::vector<std::string> syspaths;
  const std::string vid = Format("%04x", d.vendorId);
  const std::string pid = Format("%04x", d.productId);
  const std::string usb = std::string("/sys/devices/") + d.usbPath;
  const bool usbAdded =
      AddDeviceRecord(testbed_, {"usb",
                                 usb,
                                 {"idVendor",       vid,
                                  "idProduct",      pid,
                                  "manufacturer",   d.manufacturer,
                                  "product",        d.product,
                                  "bcdDevice",      "0100",
                                  "bDeviceClass",   "00",
                                  "bNumInterfaces", Format("%2zu", d.interfaces.size()),
                                  "busnum",         "1",
                                  "devnum",         "5",
                                  "speed",          "12"},
                                 {"DEVTYPE", "usb_device", "DRIVER", "usb", "PRODUCT", vid + "/" + pid + "/100", "TYPE",
                                  "0/0/0", "BUSNUM", "001", "DEVNUM", "005"}});
  if (!usbAdded) {
    error_ = "umockdev cannot add the USB device " + usb;
    return false;
  }
  syspaths.push_back(usb);
  // HID_PHYS names the host controller and the port path ("1-2" -> "2").
  const std::string port = std::string(d.usbName).substr(std::string(d.usbName).find('-') + 1);
  const std::string name = std::string(d.manufacturer) + " " + d.product;
  std::filesystem::create_directories(Root() + "/dev");
  for (std::size_t i = 0; i < d.interfaces.size(); ++i) {
    const TestbedInterface& in = d.interfaces[i];
    const int index = firstIndex_[device] + static_cast<int>(i);
    const ServedNode& node = *nodes_[index];
    const std::string interface = usb + Format("/%s:1.%d", d.usbName, in.number);
    const std::string hidName = Format("0003:%04X:%04X.%04X", d.vendorId, d.productId, d.hidSequence + int(i));
    const std::string hid = interface + "/" + hidName;
    const std::string hidraw = node.devnode.substr(5);
    const std::string hidrawSys = hid + "/hidraw/" + hidraw;
    // The node itself, before its device announces it: an empty file the ioctl handler is attached to.
    if (!node.missing) {
      const std::string file = Root() + node.devnode;
      std::ofstream(file).close();
      ::chmod(file.c_str(), in.mode);
      if (in.ownerUid >= 0 && ::chown(file.c_str(), in.ownerUid, in.ownerUid) != 0) {
        error_ = "cannot give " + node.devnode + " to its owner";
        return false;
      }
    }
    const bool added =
        AddDeviceRecord(testbed_, {"usb",
                                   interface,
                                   {"bInterfaceNumber", Format("%02x", in.number), "bInterfaceClass", "03",
                                    "bInterfaceSubClass", Format("%02x", in.subClass), "bInterfaceProtocol",
                                    Format("%02x", in.protocol), "bAlternateSetting", "00", "bNumEndpoints", "01"},
                                   {"DEVTYPE", "usb_interface", "DRIVER", "usbhid", "PRODUCT", vid + "/" + pid + "/100",
                                    "INTERFACE", Format("3/%d/%d", in.subClass, in.protocol), "MODALIAS",
                                    Format("usb:v%04Xp%04Xd0100dc00dsc00dp00ic03isc%02Xip%02Xin%02X", d.vendorId,
                                           d.productId, in.subClass, in.protocol, in.number)}}) &&
        AddDeviceRecord(testbed_,
                        {"hid",
                         hid,
                         {},
                         {"DRIVER", "hid-generic", "HID_ID", Format("0003:%08X:%08X", d.vendorId, d.productId),
                          "HID_NAME", name, "HID_PHYS", Format("usb-0000:00:14.0-%s/input%d", port.c_str(), in.number),
                          "HID_UNIQ", "", "MODALIAS", Format("hid:b0003g0001v%08Xp%08X", d.vendorId, d.productId)},
                         {{"report_descriptor", node.descriptor}}}) &&
        // The kernel's link from the class device up to its HID device.
        AddDeviceRecord(testbed_, {"hidraw",
                                   hidrawSys,
                                   {"dev", Format("%d:%d", kHidrawMajor, in.hidraw)},
                                   {"DEVNAME", node.devnode, "MAJOR", std::to_string(kHidrawMajor), "MINOR",
                                    std::to_string(in.hidraw)},
                                   {},
                                   {{"device", "../../../" + hidName}}});
    if (!added) {
      error_ = "umockdev cannot add the devices of interface " + std::to_string(in.number) + " of " + usb;
      return false;
    }
    hidrawSyspaths_[index] = hidrawSys;
    hidSyspaths_[index] = hid;
    syspaths.insert(syspaths.end(), {interface, hid, hidrawSys});
  }
  if (device == 0) syspaths_ = std::move(syspaths);
  return true;
}

void MouseTestbed::OpenToOthers() {
  // umockdev makes its folder for the owner alone, and binds the handlers' sockets with the umask.
  const std::string root = Root();
  ::chmod(root.c_str(), 0755);
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_symlink()) continue;
    if (it->is_directory()) {
      ::chmod(it->path().c_str(), 0755);
    } else if (it->is_socket()) {
      ::chmod(it->path().c_str(), 0777);
    }
  }
}

std::string MouseTestbed::Attach() {
  for (auto& node : nodes_) {
    if (node->missing || (!node->ofTheMouse && node->handler)) continue;
    if (!node->handler) {
      node->handler = umockdev_ioctl_base_new();
      g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(OnIoctl), node.get());
      g_signal_connect(node->handler, "handle-write", G_CALLBACK(OnWrite), node.get());
      g_signal_connect(node->handler, "handle-read", G_CALLBACK(OnRead), node.get());
      g_signal_connect(node->handler, "client-connected", G_CALLBACK(OnConnected), node.get());
      g_signal_connect(node->handler, "client-vanished", G_CALLBACK(OnVanished), node.get());
    }
    GError* error = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed_, node->devnode.c_str(), node->handler, &error)) {
      std::string failure = "cannot attach to " + node->devnode + ": " + (error ? error->message : "?");
      if (error) g_error_free(error);
      return failure;
    }
  }
  return {};
}

void MouseTestbed::Detach() {
  // Programs that still hold the node keep their connection to the handler; their requests fail as for a
  // gone device. New opens find no node.
  for (auto& node : nodes_) {
    if (node->missing || !node->ofTheMouse) continue;
    GError* error = nullptr;
    umockdev_testbed_detach_ioctl(testbed_, node->devnode.c_str(), &error);
    if (error) g_error_free(error);
  }
}

void MouseTestbed::Unplug() {
  if (!plugged_) return;
  for (const auto& call : onUnplug_) call();
  // An open not yet taken would be lost with the listener: the programs' handles must stay, and die.
  for (auto& node : nodes_) {
    if (node->ofTheMouse && !node->missing) Probe(*node);
  }
  // hidraw marks its devices gone before the driver core removes them.
  ++generation_;
  plugged_ = false;
  mouse_.Unplug();
  OnLoop([this] { Detach(); });
  for (auto it = syspaths_.rbegin(); it != syspaths_.rend(); ++it) {
    umockdev_testbed_uevent(testbed_, it->c_str(), "remove");
    umockdev_testbed_remove_device(testbed_, it->c_str());
  }
  for (const auto& node : nodes_) {
    if (node->ofTheMouse) std::filesystem::remove(Root() + node->devnode);
  }
}

void MouseTestbed::Plug() {
  if (plugged_) return;
  std::string failure;
  OnLoop([this, &failure] { failure = Attach(); });
  if (!failure.empty()) {
    error_ = failure;
    return;
  }
  plugged_ = true;
  mouse_.Plug();
  // Each device announces itself ("add") as it is added, from the USB device down.
  if (!AddDevices(0)) return;
  for (const auto& call : onPlug_) call();
}

void MouseTestbed::Serve() {
  // The handlers answer on the main context of the thread that attached them; that thread runs the loop
  // for as long as the testbed lives, while the test's own thread waits for the programs it starts.
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  std::promise<std::string> attached;
  auto result = attached.get_future();
  thread_ = std::thread([this, &attached] {
    g_main_context_push_thread_default(context_);
    const std::string failure = Attach();
    attached.set_value(failure);
    if (failure.empty()) g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
  });
  error_ = result.get();
}

std::string Received(const EmulatedMouse& mouse) {
  std::string lines;
  for (const EmulatedTransfer& t : mouse.Transfers()) {
    const char* kind = t.kind == EmulatedTransfer::kSetFeature   ? "set-feature"
                       : t.kind == EmulatedTransfer::kGetFeature ? "get-feature"
                                                                 : "output";
    lines += TracingHidBackend::FormatLine(kind, t.report.data(), t.report.size(), t.ok) + "\n";
  }
  return lines;
}

}  // namespace orbeko::test
