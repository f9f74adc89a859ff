// The input hooks' evdev path against the mouse's testbed: the real LinuxEvdevNodes finds the event nodes
// through libudev, reads them, grabs them with EVIOCGRAB and makes its twin through /dev/uinput, and the
// evdev hook backend runs on top of it unchanged.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/UsbIds.h"
#include "platform/EvdevHookBackend.h"
#include "platform/LinuxEvdevNodes.h"
#include "platform/PollFdWatcher.h"
#include "support/InputTestbed.h"
#include "support/MouseTestbed.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::Click;
using test::Concat;
using test::Dropped;
using test::Event;
using test::Events;
using test::Key;
using test::Rel;
using test::Syn;
using Report = std::pair<std::uint32_t, std::uint32_t>;  // message, data

constexpr int kPointer = 0;
constexpr int kKeyboard = 1;
constexpr int kOtherMouse = 2;

// Presses of the intercepted buttons are swallowed together with their release, as the hooks do.
class Sink final : public InputHookSink {
 public:
  std::set<std::uint32_t> intercepted;
  std::vector<Report> reported;
  std::vector<std::string> lost;

  void OnKeyEvent(std::uint32_t, std::uint32_t) override { ADD_FAILURE() << "the evdev backend reports no keys"; }
  bool OnMouseEvent(std::uint32_t m, std::uint32_t d) override {
    reported.emplace_back(m, d);
    if (intercepted.count(m)) {
      pendingRelease_ = m + 1;
      return true;
    }
    if (m == pendingRelease_) {
      pendingRelease_ = 0;
      return true;
    }
    return false;
  }
  bool IsIntercepted(std::uint32_t code) const override { return intercepted.count(code) > 0; }
  void OnBackendLost(const std::string& reason) override { lost.push_back(reason); }

 private:
  std::uint32_t pendingRelease_ = 0;
};

class EvdevOnTestbedTest : public ::testing::Test {
 protected:
  explicit EvdevOnTestbedTest(std::vector<test::TestbedInputDevice> devices = test::kDefaultInputDevices)
      : input(mouse, std::move(devices)) {}

  void SetUp() override {
    ASSERT_EQ(mouse.Error(), "");
    ASSERT_EQ(input.Error(), "");
  }

  void StartSwallowing(std::set<std::uint32_t> codes) {
    ASSERT_TRUE(backend.Start(sink, watcher)) << backend.error();
    sink.intercepted = codes;
    backend.SetSwallowed({codes.begin(), codes.end()});
  }
  // Feeds the pointer's node and lets the backend read everything.
  void Feed(const Events& events, int node = kPointer) {
    input.Feed(node, events);
    watcher.RunUntilQuiet();
  }
  // Runs the backend until `done`, or a while passed.
  void RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 100 && !done(); ++i) watcher.RunOnce(100);
  }
  // The twin's device, as far as /dev/uinput saw it.
  test::UinputDevice Twin() {
    const auto made = input.Uinput();
    EXPECT_EQ(made.size(), 1u);
    return made.empty() ? test::UinputDevice{} : made.back();
  }

  // Declared in the order they must go: the backend first, the mouse's testbed last.
  test::MouseTestbed mouse;
  test::InputTestbed input;
  Sink sink;
  PollFdWatcher watcher;
  EvdevHookBackend backend{kMouseUsbId};
};

TEST_F(EvdevOnTestbedTest, OnlyTheMousePointerNodeIsFoundAndOpened) {
  LinuxEvdevNodes nodes(kMouseUsbId);
  std::string error;
  EXPECT_EQ(nodes.FindMouseNodes(&error), std::vector<std::string>{input.EventNode(kPointer)});
  EXPECT_EQ(error, "");

  StartSwallowing({MouseMessage::kLeftDown});
  EXPECT_EQ(backend.nodeCount(), 1u);
  Feed(Click(BTN_LEFT));
  backend.Stop();
  EXPECT_EQ(input.Opens(kPointer), 1);
  EXPECT_EQ(input.Opens(kKeyboard), 0) << "the keyboard carries no buttons or wheel";
  EXPECT_EQ(input.Opens(kOtherMouse), 0) << "another vendor's mouse is never opened";
  EXPECT_EQ(input.GrabCalls(kOtherMouse), 0);
}

TEST_F(EvdevOnTestbedTest, TheTwinCopiesTheNodeAndIsGoneWithTheBackend) {
  ASSERT_TRUE(backend.Start(sink, watcher)) << backend.error();
  const test::UinputDevice twin = Twin();
  EXPECT_TRUE(twin.created);
  EXPECT_EQ(twin.name, "Orbeko K-Gaming Mouse (Orbeko filter)");
  EXPECT_EQ(twin.id.bustype, BUS_USB);
  EXPECT_EQ(twin.id.vendor, 0x3a5c);
  EXPECT_EQ(twin.id.product, 0x7316);
  const std::map<unsigned, std::set<unsigned>> bits = {
      {0, {EV_KEY, EV_REL, EV_MSC}},
      {EV_KEY, {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA}},
      {EV_REL, {REL_X, REL_Y, REL_HWHEEL, REL_WHEEL, REL_WHEEL_HI_RES, REL_HWHEEL_HI_RES}},
      {EV_MSC, {MSC_SCAN}},
  };
  EXPECT_EQ(twin.bits, bits);

  backend.Stop();
  EXPECT_TRUE(Twin().destroyed);
  EXPECT_TRUE(input.WaitUntil([&] { return input.UinputOpen() == 0 && input.Readers(kPointer) == 0; }));
}

// The twin carries the mouse's ids and buttons, but it is no node of the mouse: a lookup while it exists
// (a second start, another program's) must never read or grab it.
TEST_F(EvdevOnTestbedTest, TheTwinIsNeverTakenForTheMouse) {
  ASSERT_TRUE(backend.Start(sink, watcher)) << backend.error();
  const std::string twinNode = Twin().eventNode;
  ASSERT_EQ(twinNode, "/dev/input/event20");
  ASSERT_TRUE(std::filesystem::exists("/sys/class/input/event20/device/capabilities/key"));

  LinuxEvdevNodes nodes(kMouseUsbId);
  std::string error;
  EXPECT_EQ(nodes.FindMouseNodes(&error), std::vector<std::string>{input.EventNode(kPointer)});

  backend.Stop();
  EXPECT_FALSE(std::filesystem::exists("/sys/class/input/event20")) << "the twin goes with the backend";
}

TEST_F(EvdevOnTestbedTest, GrabbedOnlyWhileSomethingIsSwallowedAndTheRestReachesTheDesktop) {
  ASSERT_TRUE(backend.Start(sink, watcher)) << backend.error();
  EXPECT_FALSE(input.Grabbed(kPointer));
  Feed(Click(BTN_LEFT));

  sink.intercepted = {MouseMessage::kLeftDown};
  backend.SetSwallowed({MouseMessage::kLeftDown});
  EXPECT_TRUE(input.Grabbed(kPointer));
  Feed(Concat(Click(BTN_LEFT), Click(BTN_RIGHT)));
  Feed({Rel(REL_X, 4), Rel(REL_WHEEL, 1), Rel(REL_WHEEL_HI_RES, 120), Syn()});

  backend.SetSwallowed({});
  EXPECT_FALSE(input.Grabbed(kPointer));
  Feed(Click(BTN_MIDDLE));

  EXPECT_EQ(sink.reported, (std::vector<Report>{{0x201, 0},
                                                {0x202, 0},
                                                {0x201, 0},
                                                {0x202, 0},
                                                {0x204, 0},
                                                {0x205, 0},
                                                {0x20A, 120},
                                                {0x207, 0},
                                                {0x208, 0}}));
  // The first click before the grab, the right click and the motion through the twin, the last click after.
  const Events motion = {Rel(REL_X, 4), Rel(REL_WHEEL, 1), Rel(REL_WHEEL_HI_RES, 120), Syn()};
  EXPECT_EQ(input.DesktopSaw(), Concat(Concat(Concat(Click(BTN_LEFT), Click(BTN_RIGHT)), motion), Click(BTN_MIDDLE)));
  EXPECT_EQ(Twin().emitted, Concat(Click(BTN_RIGHT), motion));
}

TEST_F(EvdevOnTestbedTest, SynDroppedDiscardsTheBrokenFrameAndForgetsHeldButtons) {
  ASSERT_TRUE(backend.Start(sink, watcher)) << backend.error();
  Feed({Key(BTN_LEFT, 1), Syn()});
  sink.intercepted = {MouseMessage::kRightDown};
  backend.SetSwallowed({MouseMessage::kRightDown});
  EXPECT_FALSE(input.Grabbed(kPointer)) << "the left button is held";

  // The kernel lost events: the release of the left button among them. The rest of the frame goes too,
  // and the next whole frame lets the grab happen.
  Feed({Dropped(), Key(BTN_LEFT, 0), Rel(REL_X, 5), Syn()});
  EXPECT_FALSE(input.Grabbed(kPointer));
  Feed({Rel(REL_Y, 1), Syn()});
  EXPECT_TRUE(input.Grabbed(kPointer));

  Feed({Key(BTN_RIGHT, 1), Dropped(), Key(BTN_RIGHT, 0), Rel(REL_X, 5), Syn(), Rel(REL_Y, 2), Syn()});
  EXPECT_EQ(sink.reported, (std::vector<Report>{{0x201, 0}}));
  EXPECT_EQ(Twin().emitted, (Events{Rel(REL_Y, 2), Syn()}));
}

TEST_F(EvdevOnTestbedTest, ABurstTheReaderMissedIsCutByTheKernelAndOnlyWholeFramesFollow) {
  StartSwallowing({MouseMessage::kLeftDown});
  // Twelve clicks (72 events) while the backend does not read: the node's buffer overflows at the 64th,
  // in the middle of the eleventh click, and keeps SYN_DROPPED and that event.
  Events burst;
  for (int i = 0; i < 12; ++i) burst = Concat(burst, Click(BTN_RIGHT));
  input.Feed(kPointer, burst);
  watcher.RunUntilQuiet();
  EXPECT_EQ(sink.reported, (std::vector<Report>{{0x204, 0}, {0x205, 0}}));
  EXPECT_EQ(Twin().emitted, Click(BTN_RIGHT));
}

TEST_F(EvdevOnTestbedTest, AGrabHeldElsewhereIsSaidAndEventsStillReported) {
  // Another reader (a second instance, a remapping daemon) holds the node.
  LinuxEvdevNodes other(kMouseUsbId);
  std::string error;
  const int fd = other.Open(input.EventNode(kPointer), &error);
  ASSERT_GE(fd, 0) << error;
  ASSERT_TRUE(other.Grab(fd, true, &error)) << error;
  EXPECT_FALSE(other.Grab(fd, true, &error));
  EXPECT_EQ(error, "cannot grab /dev/input/event5: Device or resource busy");

  StartSwallowing({MouseMessage::kLeftDown});
  EXPECT_FALSE(backend.grabbed());
  EXPECT_EQ(backend.error(), "cannot grab /dev/input/event5: Device or resource busy");
  Feed(Click(BTN_LEFT));
  EXPECT_EQ(sink.reported.size(), 2u);
  EXPECT_EQ(input.GrabCalls(kPointer), 3) << "not retried on every frame";
  EXPECT_TRUE(Twin().emitted.empty());

  // Giving back a grab that another reader holds is refused, and the holder's release works.
  LinuxEvdevNodes third(kMouseUsbId);
  const int fd3 = third.Open(input.EventNode(kPointer), &error);
  ASSERT_GE(fd3, 0) << error;
  EXPECT_FALSE(third.Grab(fd3, false, &error));
  EXPECT_EQ(error, "cannot release /dev/input/event5: Invalid argument");
  third.Close(fd3);
  EXPECT_TRUE(other.Grab(fd, false, &error)) << error;
  other.Close(fd);

  // The next change of the swallowed codes tries again.
  backend.SetSwallowed({MouseMessage::kLeftDown});
  EXPECT_TRUE(input.Grabbed(kPointer));
  EXPECT_TRUE(backend.grabbed());
}

TEST_F(EvdevOnTestbedTest, AnUnplugUnderTheReaderEndsTheBackendOnceAndAPlugStartsAgain) {
  StartSwallowing({MouseMessage::kLeftDown});
  ASSERT_TRUE(input.Grabbed(kPointer));
  Feed(Click(BTN_RIGHT));

  mouse.Unplug();
  RunUntil([&] { return !sink.lost.empty(); });
  ASSERT_EQ(sink.lost, std::vector<std::string>{"the mouse was unplugged (/dev/input/event5: No such device)"});
  EXPECT_EQ(backend.nodeCount(), 0u);
  EXPECT_TRUE(watcher.empty());
  EXPECT_EQ(input.ReadsWhileGone(kPointer), 1) << "read once, then let go";
  EXPECT_TRUE(Twin().destroyed);

  // Gone from udev as well: a start now says so.
  EXPECT_FALSE(backend.Start(sink, watcher));
  EXPECT_EQ(backend.error(), "the mouse's input event nodes were not found (is it plugged in?)");

  mouse.Plug();
  StartSwallowing({MouseMessage::kLeftDown});
  EXPECT_TRUE(input.Grabbed(kPointer));
  Feed(Concat(Click(BTN_LEFT), Click(BTN_RIGHT)));
  EXPECT_EQ(input.Uinput().back().emitted, Click(BTN_RIGHT));
}

// /dev/uinput without its driver (the module not loaded): the twin cannot be made, so nothing is held.
TEST_F(EvdevOnTestbedTest, AStartWithoutUinputSaysWhyAndHoldsNothing) {
  input.SetUinputLoaded(false);
  sink.intercepted = {MouseMessage::kLeftDown};
  backend.SetSwallowed({MouseMessage::kLeftDown});
  EXPECT_FALSE(backend.Start(sink, watcher));
  EXPECT_EQ(backend.error(),
            "cannot open /dev/uinput: No such device or address (/dev/uinput needs write access: see "
            "71-orbeko-uinput.rules)");
  EXPECT_TRUE(watcher.empty());
  EXPECT_TRUE(input.WaitUntil([&] { return input.Readers(kPointer) == 0; }));
  EXPECT_EQ(input.GrabCalls(kPointer), 0);

  input.SetUinputLoaded(true);
  ASSERT_TRUE(backend.Start(sink, watcher)) << backend.error();
  EXPECT_TRUE(input.Grabbed(kPointer));
}

// A mouse whose vendor interface carries pointer buttons as well: two nodes, each with its own twin.
class EvdevTwoNodesOnTestbedTest : public EvdevOnTestbedTest {
 protected:
  static constexpr int kSecond = 3;
  EvdevTwoNodesOnTestbedTest() : EvdevOnTestbedTest(TwoPointers()) {}
  static std::vector<test::TestbedInputDevice> TwoPointers() {
    auto devices = test::kDefaultInputDevices;
    devices.push_back({test::InputKind::kPointer, 2, 7, 7});
    return devices;
  }
};

TEST_F(EvdevTwoNodesOnTestbedTest, EveryNodeIsGrabbedAndEachFeedsItsOwnTwin) {
  backend.SetSwallowed({MouseMessage::kLeftDown});  // before Start: applied once the nodes are open
  sink.intercepted = {MouseMessage::kLeftDown};
  ASSERT_TRUE(backend.Start(sink, watcher)) << backend.error();
  EXPECT_EQ(backend.nodeCount(), 2u);
  EXPECT_TRUE(input.Grabbed(kPointer));
  EXPECT_TRUE(input.Grabbed(kSecond));

  Feed(Click(BTN_RIGHT), kSecond);
  const auto twins = input.Uinput();
  ASSERT_EQ(twins.size(), 2u);
  EXPECT_TRUE(twins[0].emitted.empty());
  EXPECT_EQ(twins[1].emitted, Click(BTN_RIGHT));

  backend.SetSwallowed({});
  EXPECT_FALSE(input.Grabbed(kPointer));
  EXPECT_FALSE(input.Grabbed(kSecond));
  EXPECT_FALSE(backend.grabbed());
}

TEST_F(EvdevTwoNodesOnTestbedTest, TheBackendIsLostOnceWhenItsLastNodeIsGone) {
  StartSwallowing({MouseMessage::kLeftDown});
  input.Unplug(kSecond);
  RunUntil([&] { return backend.nodeCount() < 2; });
  EXPECT_EQ(backend.nodeCount(), 1u);
  EXPECT_TRUE(sink.lost.empty());
  EXPECT_TRUE(input.Uinput().at(1).destroyed) << "the gone node's twin goes with it";
  Feed(Click(BTN_RIGHT));
  EXPECT_EQ(input.Uinput().at(0).emitted, Click(BTN_RIGHT));

  input.Unplug(kPointer);
  RunUntil([&] { return !sink.lost.empty(); });
  EXPECT_EQ(sink.lost, std::vector<std::string>{"the mouse was unplugged (/dev/input/event5: No such device)"});
  EXPECT_EQ(backend.nodeCount(), 0u);
  EXPECT_TRUE(watcher.empty());
  EXPECT_TRUE(input.Uinput().at(0).destroyed);
  EXPECT_EQ(input.ReadsWhileGone(kPointer) + input.ReadsWhileGone(kSecond), 2);
}

// A user the udev rule has not given the nodes (they stay root's, mode 0600): each refused open is said with
// the rule, and the nodes that do open are used.
TEST_F(EvdevTwoNodesOnTestbedTest, NodesTheUserMayNotOpenAreSaidWithTheRule) {
  mouse.OpenToOthers();
  const auto mode = [&](const std::string& node, mode_t bits) { ::chmod((mouse.Root() + node).c_str(), bits); };
  mode("/dev/uinput", 0666);
  mode(input.EventNode(kPointer), 0600);
  mode(input.EventNode(kSecond), 0666);
  const std::string hint = " (the udev rule 70-orbeko-mouse.rules gives the logged-in user the mouse's event nodes)";
  test::AsUnprivilegedUser({}, [&] {
    Sink sink;
    PollFdWatcher watcher;
    EvdevHookBackend backend{kMouseUsbId};  // gives its descriptors back to the watcher, so it goes first
    ASSERT_TRUE(backend.Start(sink, watcher)) << backend.error();
    EXPECT_EQ(backend.nodeCount(), 1u);
    EXPECT_EQ(backend.error(), "cannot open /dev/input/event5: Permission denied" + hint);
  });

  mode(input.EventNode(kSecond), 0600);
  test::AsUnprivilegedUser({}, [&] {
    Sink sink;
    PollFdWatcher watcher;
    EvdevHookBackend backend{kMouseUsbId};  // gives its descriptors back to the watcher, so it goes first
    EXPECT_FALSE(backend.Start(sink, watcher));
    EXPECT_EQ(
        backend.error(),
        "cannot open /dev/input/event5: Permission denied; cannot open /dev/input/event7: Permission denied" + hint);
    EXPECT_TRUE(watcher.empty());
  });
  EXPECT_EQ(input.GrabCalls(kPointer), 0);
}

}  // namespace
}  // namespace orbeko
