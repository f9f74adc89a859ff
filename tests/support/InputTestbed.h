#pragma once

// The mouse's input side as a kernel shows it, built into a MouseTestbed: under HID devices of the mouse an
// input device (input/inputM, with the attributes and properties the kernel and udev's input_id give it) and
// its event device (event/eventK) with the /dev/input/eventK node, another vendor's mouse beside it, and
// /dev/uinput. The event nodes answer evdev's ioctls as drivers/input/evdev.c does (grab included) and give
// the events a test feeds; /dev/uinput answers uinput's set-up ioctls, shows each device it makes in sysfs
// while it lives, and records what it emits, so a test sees what the desktop would.
//
// Each event node is a FIFO holding the fed events: reads go to it unchanged (so blocking, non-blocking and
// poll() follow the reader's own open flags), and the handler answers only what evdev answers otherwise
// (ENODEV once the device is gone, EINVAL for a read shorter than an event).
//
// Declare it after its MouseTestbed, which must outlive it; it follows the mouse's Unplug and Plug, so the
// mouse is unplugged or plugged only while this lives.

#include <linux/input.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/InputEvents.h"
#include "support/MouseTestbed.h"

typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

namespace orbeko::test {

enum class InputKind { kPointer, kKeyboard };

// One input device: `hidIndex` is the mouse's interface (MouseTestbed::HidSyspath) it belongs to, or -1 for
// the other vendor's mouse, which sits on a USB device of its own.
struct TestbedInputDevice {
  InputKind kind;
  int hidIndex;
  int input;  // M of inputM
  int event;  // K of eventK and /dev/input/eventK
};

// The mouse's pointer and keyboard, and another vendor's mouse plugged in earlier.
inline const std::vector<TestbedInputDevice> kDefaultInputDevices = {
    {InputKind::kPointer, 0, 5, 5},
    {InputKind::kKeyboard, 1, 6, 6},
    {InputKind::kPointer, -1, 3, 3},
};

// A device made through /dev/uinput, as far as it got.
struct UinputDevice {
  std::string name;
  input_id id{};
  std::map<unsigned, std::set<unsigned>> bits;  // UI_SET_EVBIT under 0, the codes under their type
  bool created = false;
  bool destroyed = false;  // UI_DEV_DESTROY, or its descriptor closed
  std::vector<Event> emitted;
  // While created: /sys/devices/virtual/input/inputN with its event device and /dev/input/eventN.
  int number = -1;
  std::string eventNode;
};

class InputTestbed {
 public:
  explicit InputTestbed(MouseTestbed& mouse, std::vector<TestbedInputDevice> devices = kDefaultInputDevices);
  ~InputTestbed();
  InputTestbed(const InputTestbed&) = delete;
  InputTestbed& operator=(const InputTestbed&) = delete;

  // Why it could not be built; "" when it stands.
  const std::string& Error() const { return error_; }

  // Of the device at `index` of the table: "/dev/input/eventK", and its input device's sysfs path.
  std::string EventNode(int index) const;
  std::string InputSyspath(int index) const;

  // The events queued for the node's readers, stamped with the time now. While nobody holds the grab the
  // desktop gets them as well. More than the reader's buffer holds (63 unread events) overflow it as the
  // kernel's does: SYN_DROPPED and the newest event are what is left.
  void Feed(int index, const std::vector<Event>& events);
  // Whether a reader holds the node's grab, and how many EVIOCGRAB calls it got.
  bool Grabbed(int index) const;
  int GrabCalls(int index) const;
  // How often the node was opened by anyone but this testbed (call it from the test's thread).
  int Opens(int index) const;
  // How many reads the node got after its device went away.
  int ReadsWhileGone(int index) const;
  // How many readers have the node open now.
  int Readers(int index) const;

  // Every device made through /dev/uinput, in the order of their opens; and how many uinput descriptors are open.
  std::vector<UinputDevice> Uinput() const;
  int UinputOpen() const;
  // What the desktop got from the mouse's pointer: the events fed while not grabbed, and everything the
  // uinput devices emitted, in order.
  std::vector<Event> DesktopSaw() const;

  // The input device at `index` goes alone (its interface's driver let go of it) or comes back, as in an
  // unplug: readers of its node see ENODEV and a hang-up, udev hears "remove" and then "add".
  void Unplug(int index);
  void Plug(int index);

  // /dev/uinput without its driver (the module not loaded: an open fails with ENXIO), or with it. The node
  // stays: a path missing from the testbed would be looked up on the machine's own /dev.
  void SetUinputLoaded(bool loaded);

  // Waits until `condition` holds, trying it again after each change the handlers make and every few
  // milliseconds (a closed descriptor shows only when looked at); false after `limit`.
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // For the C callbacks: one event node and its handler, /dev/uinput and its handler, and what they share
  // with the test's thread.
  struct Node;
  struct UinputNode;
  struct Shared;

 private:
  bool AddOtherMouse();
  bool AddDevice(Node& node);
  void RemoveDevice(Node& node);

  MouseTestbed& mouse_;
  std::string error_;
  std::vector<std::unique_ptr<Node>> nodes_;
  std::unique_ptr<UinputNode> uinput_;
  std::string otherHid_;  // the other vendor's mouse's HID device

  std::unique_ptr<Shared> shared_;
};

}  // namespace orbeko::test
