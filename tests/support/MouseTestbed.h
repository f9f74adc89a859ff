#pragma once

// The mouse as a kernel shows it, in a umockdev testbed: the USB device, one interface per HID function,
// the HID device under each with its report descriptor, and a hidraw class device with its /dev node.
// The vendor node answers the hidraw ioctls and output reports through the emulated mouse's own decoder,
// so the programs' real backends (sysfs, /dev/hidrawN, ioctl, write) run unchanged against it.
//
// The process must run under umockdev's preload library (LD_PRELOAD=libumockdev-preload.so.0, or
// umockdev-wrapper); children started while the testbed lives inherit it and UMOCKDEV_DIR.

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "config/UsbIds.h"
#include "device/EmulatedMouse.h"

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace orbeko::test {

// One device as umockdev's record format writes it. Added from that text, a device is complete (binary
// attributes and links included) before its "add" uevent goes out, so a program that hears of it finds it
// whole, as after the kernel's own uevent.
struct DeviceRecord {
  const char* subsystem;
  std::string syspath;                       // /sys/devices/...
  std::vector<std::string> attributes = {};  // name, text; the kernel's newline is added
  std::vector<std::string> properties = {};  // name, value
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> binary = {};
  std::vector<std::pair<std::string, std::string>> links = {};  // name, target
};
bool AddDeviceRecord(UMockdevTestbed* testbed, const DeviceRecord& device);

// One HID function of a device: the USB interface it sits on and the hidraw node the kernel gave it. The
// fields after the first five change what a row would be by default, for the cases a test needs.
struct TestbedInterface {
  int number;         // bInterfaceNumber
  int subClass;       // bInterfaceSubClass: 1 for a boot device
  int protocol;       // bInterfaceProtocol: 1 keyboard, 2 mouse, 0 none
  int hidraw;         // N of /dev/hidrawN
  int emulatedIndex;  // the emulated mouse's interface whose report descriptor it carries (and which answers)
  std::optional<std::vector<std::uint8_t>> descriptor = std::nullopt;  // in place of that interface's
  bool nodeMissing = false;  // sysfs shows the hidraw device, /dev has no node for it
  unsigned mode = 0666;      // of the node; a desktop's udev rule leaves it usable by the user
  int ownerUid = -1;         // of the node; -1: the test's user
};

// A USB device with HID functions; by default the mouse as plugged in on a desktop: pointer, keyboard, and
// the vendor interface last.
struct TestbedDevice {
  std::uint16_t vendorId = kMouseUsbId.vendor;
  std::uint16_t productId = kMouseUsbId.product;
  const char* manufacturer = "Orbeko";
  const char* product = "K-Gaming Mouse";
  const char* usbPath = "pci0000:00/0000:00:14.0/usb1/1-2";  // under /sys/devices
  const char* usbName = "1-2";
  int hidSequence = 3;  // the first HID device is 0003:VVVV:PPPP.<this>
  std::vector<TestbedInterface> interfaces = {
      {0, 1, 2, 0, 0},  // boot mouse
      {1, 1, 1, 1, 1},  // boot keyboard, for the keys the buttons send
      {2, 0, 0, 2, 2},  // vendor: consumer control and the vendor collection (page 0xFF01, usage 0x22)
  };
};

// The mouse, and the devices plugged in beside it. Every device has its own emulated mouse behind its
// nodes (the ids of `others` are their own; what their nodes answer comes from their rows).
struct TestbedDescription : TestbedDevice {
  std::vector<TestbedDevice> others = {};
};

class MouseTestbed {
 public:
  explicit MouseTestbed(TestbedDescription description = {}, EmulatedMouse::Config config = {});
  ~MouseTestbed();
  MouseTestbed(const MouseTestbed&) = delete;
  MouseTestbed& operator=(const MouseTestbed&) = delete;

  // Why the testbed could not be built or served; "" when it stands.
  const std::string& Error() const { return error_; }
  const TestbedDescription& Description() const { return description_; }

  // Interfaces are counted across devices: the mouse's rows first, then each other device's in order.
  // "/dev/hidrawN" of the interface at `index` of the description, as the program sees it.
  std::string Node(int index) const;
  // The sysfs path of the hidraw class device (/sys/devices/.../hidraw/hidrawN), for uevents.
  std::string HidrawSyspath(int index) const;
  // The sysfs path of the HID device of the interface at `index` (the parent of its hidraw and input devices).
  std::string HidSyspath(int index) const;
  // How often the programs opened the node of the interface at `index` until now (opens of the test
  // process included; call it from the test's thread).
  int Opens(int index) const;
  // The vendor interface's index in the description (the one carrying the vendor collection).
  int VendorIndex() const { return vendorIndex_; }

  // Sends `action` ("remove", "add", "change") for every device of the mouse as the kernel does: a removal
  // deepest device first, anything else from the USB device down. Sysfs and the nodes stay as they are.
  void Uevent(const std::string& action);

  // The mouse pulled out: the OnUnplug calls run first (devices added beside the mouse's, as children of
  // its HID devices, go before their parents), then every handle open on the mouse dies (ioctls and
  // writes fail with ENODEV, as hidraw's do for a gone device), and each device of the mouse, deepest
  // first, sends its "remove" and leaves sysfs with its /dev node. Call it from the test's thread.
  void Unplug();
  // The same devices back: each is added and sends its "add" from the USB device down, the nodes answer
  // again (new opens only), and the OnPlug calls run last, so children added there follow their parents.
  void Plug();
  bool Plugged() const { return plugged_; }
  // Run on the test's thread at the moments described above, in the order they were given.
  void OnUnplug(std::function<void()> call) { onUnplug_.push_back(std::move(call)); }
  void OnPlug(std::function<void()> call) { onPlug_.push_back(std::move(call)); }
  // How many times the mouse was unplugged: a client opened before the last Unplug holds a dead handle.
  unsigned Generation() const { return generation_; }

  // What answers the vendor node: its state and every transfer it saw. With `device` (1 and up: the
  // description's `others`), what answers that device's nodes.
  EmulatedMouse& Mouse(int device = 0) { return device == 0 ? mouse_ : *otherMice_.at(device - 1); }
  // The errno of a transfer the mouse refuses (its Fail* calls): EPIPE, as a stalled USB control transfer
  // gives, unless a test chooses another (EIO, ...).
  void SetFailureErrno(int error) { failureErrno_ = error; }
  int FailureErrno() const { return failureErrno_; }
  // Lets a program run as another user use the testbed: its folders become searchable and readable by
  // all, and the node handlers' sockets writable (the nodes' own modes stay as described).
  void OpenToOthers();
  std::string Root() const;

  // For the parts of the testbed built beside this one (event nodes, uinput): the umockdev testbed, and a
  // call run on the testbed's own loop thread, where handlers are attached and detached. OnLoop waits
  // until `call` has run; never call it from the loop thread. (umockdev 0.17 itself emits the handlers'
  // signals on its own worker thread, and never emits "client-vanished": state a handler shares with the
  // test needs a lock or an atomic.)
  UMockdevTestbed* Raw() const { return testbed_; }
  void OnLoop(const std::function<void()>& call);

  struct ServedNode;  // one node and its handler; public for the C callbacks

 private:
  bool Build();
  bool AddDevices(int device);
  void Serve();
  void Probe(ServedNode& node) const;  // returns once every earlier open of the node was taken
  std::string Attach();                // on the loop thread: every node's handler; "" or why not
  void Detach();                       // on the loop thread

  TestbedDescription description_;
  EmulatedMouse mouse_;
  int vendorIndex_ = -1;
  std::string error_;
  UMockdevTestbed* testbed_ = nullptr;
  std::vector<std::string> hidrawSyspaths_;
  std::vector<std::string> hidSyspaths_;
  std::vector<std::string> syspaths_;  // every device of the mouse, parents before their children
  std::vector<std::unique_ptr<EmulatedMouse>> otherMice_;
  std::vector<int> firstIndex_;  // per device: the index of its first interface
  std::atomic<int> failureErrno_{EPIPE};
  std::vector<std::unique_ptr<ServedNode>> nodes_;
  std::atomic<unsigned> generation_{0};
  std::atomic<bool> plugged_{true};
  std::vector<std::function<void()>> onUnplug_;
  std::vector<std::function<void()>> onPlug_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

// What reached an emulated mouse, in --trace-hid's own lines: the kernel's view of what a program sent.
std::string Received(const EmulatedMouse& mouse);

}  // namespace orbeko::test
