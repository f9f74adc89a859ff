/*
 * Tests the evdev hook backend against fake nodes. FakeNodes hands the backend pipes in place of
 * event nodes and uinput twins, records grabs, and tracks which descriptors are still out.
 * RecordingSink plays the hook, swallowing presses of intercepted codes together with their
 * releases. Each test starts the backend on a PollFdWatcher, writes raw input_event records into a
 * node, and runs the watcher until quiet. It then compares what the sink was told with what was
 * re-emitted to the twin.
 */
#include "platform/EvdevHookBackend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/PollFdWatcher.h"
#include "support/InputEvents.h"

namespace orbeko {
namespace {

using Report = std::pair<std::uint32_t, std::uint32_t>;  // message, data

using Ev = test::Event;
using test::Click;
using test::Concat;
using test::Key;
using test::Rel;
using test::Scan;
using test::Syn;

// Event nodes and uinput twins made of non-blocking pipes: the test writes into a node and reads its twin.
// The backend also runs on the real nodes of the mouse's umockdev testbed (tests/umockdev/
// EvdevOnTestbedTest.cpp: lookup, grabs held elsewhere, twins, SYN_DROPPED, unplugs). This stand-in stays
// for what that cannot do: run under the sanitizers (they do not mix with umockdev's preload library), split
// an event across reads (evdev never does), and fail only the second twin (a uinput driver that is there
// does not refuse one device and not another).
class FakeNodes final : public EvdevNodes {
 public:
  // One pipe pair per node and one per twin. The test keeps the ends the backend does not hold, to
  // inject events and to read re-emitted ones.
  struct Device {
    int read = -1, write = -1;              // the node: the backend reads, the test writes
    int mirrorRead = -1, mirrorWrite = -1;  // the twin: the backend writes, the test reads
    bool grabbed = false;
  };

  std::vector<std::string> paths = {"/dev/input/event5"};
  // Counted down on every CreateMirror call, and the call that sees 0 fails. So 1 fails the second
  // twin, and -1 fails none.
  int mirrorFailsAt = -1;  // the index of the CreateMirror call that fails

  std::map<std::string, Device> devices;
  // GiveBack removes from this set, so a descriptor given back twice, or never handed out, fails
  // the test. An empty set after Stop means nothing leaked.
  std::set<int> handedOut;  // descriptors the backend holds and has not given back

  // Closes every end still open. GiveBack has already set the ends the backend returned to -1, so
  // none is closed twice.
  ~FakeNodes() override {
    for (auto& [path, d] : devices) {
      for (int fd : {d.read, d.write, d.mirrorRead, d.mirrorWrite}) {
        if (fd >= 0) ::close(fd);
      }
    }
  }

  std::vector<std::string> FindMouseNodes(std::string*) override { return paths; }

  // Each Open makes a new pipe under that path. The read end goes to the backend and the write end
  // stays with the test.
  int Open(const std::string& path, std::string*) override {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    devices[path].read = fds[0];
    devices[path].write = fds[1];
    handedOut.insert(fds[0]);
    return fds[0];
  }

  bool Grab(int fd, bool grab, std::string*) override {
    ByNode(fd).grabbed = grab;
    return true;
  }

  // The twin's write end goes to the backend, and its read end is kept so Reemitted can drain it.
  int CreateMirror(int sourceFd, std::string* error) override {
    if (mirrorFailsAt-- == 0) {
      *error = std::string("cannot open /dev/uinput: ") + std::strerror(EACCES);
      return -1;
    }
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
    ByNode(sourceFd).mirrorRead = fds[0];
    ByNode(sourceFd).mirrorWrite = fds[1];
    handedOut.insert(fds[1]);
    return fds[1];
  }

  void DestroyMirror(int fd) override { GiveBack(fd); }
  void Close(int fd) override { GiveBack(fd); }

  // Writes whole input_event records, so evdev's one-event-per-read behaviour holds unless a test
  // writes bytes itself. ASSERT_EQ here returns only from this helper.
  void Send(const std::string& path, const std::vector<Ev>& events) {
    for (const Ev& e : events) {
      input_event raw{};
      raw.type = e.type;
      raw.code = e.code;
      raw.value = e.value;
      ASSERT_EQ(::write(devices.at(path).write, &raw, sizeof raw), static_cast<ssize_t>(sizeof raw));
    }
  }
  // Drains the non-blocking twin until a read returns less than a full event, which includes the
  // -1 of an empty pipe.
  std::vector<Ev> Reemitted(const std::string& path) {
    std::vector<Ev> out;
    input_event raw;
    while (::read(devices.at(path).mirrorRead, &raw, sizeof raw) == static_cast<ssize_t>(sizeof raw)) {
      out.push_back({raw.type, raw.code, raw.value});
    }
    return out;
  }

 private:
  // Finds a device by the read end the backend was given. An unknown descriptor fails the test,
  // and a static dummy keeps the caller's reference valid.
  Device& ByNode(int fd) {
    for (auto& [path, d] : devices) {
      if (d.read == fd) return d;
    }
    ADD_FAILURE() << "not a node: " << fd;
    static Device none;
    return none;
  }
  // Only the backend-held ends, the node's read end and the twin's write end, are marked closed.
  // The test's ends stay open for Send and Reemitted.
  void GiveBack(int fd) {
    EXPECT_EQ(handedOut.erase(fd), 1u) << "descriptor " << fd << " given back twice or never handed out";
    for (auto& [path, d] : devices) {
      for (int* own : {&d.read, &d.mirrorWrite}) {
        if (*own == fd) *own = -1;
      }
    }
    ::close(fd);
  }
};

// The hook logic in small: presses of intercepted codes are swallowed together with their release.
class RecordingSink final : public InputHookSink {
 public:
  std::set<std::uint32_t> intercepted;
  std::vector<Report> reported;
  std::vector<std::string> lost;
  std::function<void()> onMouse;  // runs inside each OnMouseEvent
  std::function<void()> onLost;
  int motions = 0;

  void OnPointerMotion() override { ++motions; }
  void OnKeyEvent(std::uint32_t, std::uint32_t) override { ADD_FAILURE() << "the evdev backend reports no keys"; }

  // Every event is recorded before deciding. A button down is swallowed if its own message is
  // intercepted, and m + 1 is then remembered as the release to swallow. Wheel and X-button codes
  // are built from the data as below.
  bool OnMouseEvent(std::uint32_t m, std::uint32_t d) override {
    reported.emplace_back(m, d);
    if (onMouse) onMouse();
    std::uint32_t code = 0, release = 0;
    if (m == MouseMessage::kLeftDown || m == MouseMessage::kRightDown || m == MouseMessage::kMiddleDown) {
      code = m;
      release = m + 1;
    } else if (m == MouseMessage::kWheel) {
      // The low bit is the direction. A data value of 120 is nonnegative and gives bit 1, while
      // -120 gives bit 0. So in WheelDownPassesWhenOnlyUpIsIntercepted, the down step does not
      // match the code intercepted for up.
      code = (MouseMessage::kWheel << 8) | (static_cast<std::int32_t>(d) >= 0 ? 1 : 0);
    } else if (m == MouseMessage::kXDown) {
      // X buttons add their data to the message: 0x20B + 0x10000 = 0x1020B and 0x20B + 0x20000 =
      // 0x2020B.
      code = m + d;
      release = MouseMessage::kXUp;
    }
    if (code && intercepted.count(code)) {
      if (release) pendingRelease_ = release;
      return true;
    }
    // Only one release is held pending at a time, and it is cleared once swallowed.
    if (m == pendingRelease_) {
      pendingRelease_ = 0;
      return true;
    }
    return false;
  }
  bool IsIntercepted(std::uint32_t code) const override { return intercepted.count(code) > 0; }
  void OnBackendLost(const std::string& reason) override {
    lost.push_back(reason);
    if (onLost) onLost();
  }

 private:
  std::uint32_t pendingRelease_ = 0;
};

constexpr const char* kNode = "/dev/input/event5";
constexpr const char* kOtherNode = "/dev/input/event6";

class EvdevHookBackendTest : public ::testing::Test {
 protected:
  // The raw pointer stays valid for the fixture's life, because the backend owns FakeNodes and is
  // the last member to be destroyed.
  EvdevHookBackendTest() {
    auto owned = std::make_unique<FakeNodes>();
    nodes = owned.get();
    backend = std::make_unique<EvdevHookBackend>(std::move(owned));
  }

  // Starts, and swallows the sink's intercepted codes.
  void StartSwallowing(std::set<std::uint32_t> codes) {
    ASSERT_TRUE(backend->Start(sink, watcher)) << backend->error();
    sink.intercepted = codes;
    backend->SetSwallowed({codes.begin(), codes.end()});
  }
  void Send(const std::vector<Ev>& events, const char* path = kNode) {
    nodes->Send(path, events);
    // Runs the watcher until no handler is left to run, so every event written is handled before
    // the checks.
    watcher.RunUntilQuiet();
  }

  // The watcher and the sink outlive the backend, which gives its descriptors back when destroyed.
  RecordingSink sink;
  PollFdWatcher watcher;
  FakeNodes* nodes;  // owned by the backend
  std::unique_ptr<EvdevHookBackend> backend;
};

TEST_F(EvdevHookBackendTest, Identity) {
  EXPECT_STREQ(backend->name(), "evdev");
  EXPECT_FALSE(backend->capturesKeys());
}

// --- what is reported and what the desktop still sees, while grabbed ---

struct FrameCase {
  const char* name;
  std::set<std::uint32_t> intercepted;
  std::vector<Ev> input;
  std::vector<Report> reported;
  std::vector<Ev> reemitted;
};
void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.name;
}

// Negative wheel data reaches the sink as uint32, so the expected reports hold the same wrapped
// values.
const std::uint32_t kMinus120 = static_cast<std::uint32_t>(-120);
const std::uint32_t kMinus240 = static_cast<std::uint32_t>(-240);

// In RightAndMiddleButtons only middle down (0x207) is intercepted, so the right click is
// re-emitted and the middle one is not. A frame left holding only the swallowed wheel's second
// high-resolution step is dropped. A repeat (value 2), motion and tilt pass unreported.
const FrameCase kFrameCases[] = {
    {"InterceptedLeftClickSwallowedWithItsScanCodes", {0x201}, Click(BTN_LEFT), {{0x201, 0}, {0x202, 0}}, {}},
    {"LeftClickNotInterceptedPassesUnchanged", {0x204}, Click(BTN_LEFT), {{0x201, 0}, {0x202, 0}}, Click(BTN_LEFT)},
    {"RightAndMiddleButtons",
     {0x207},
     Concat(Click(BTN_RIGHT), Click(BTN_MIDDLE)),
     {{0x204, 0}, {0x205, 0}, {0x207, 0}, {0x208, 0}},
     Click(BTN_RIGHT)},
    {"SideIsXButton1", {0x1020B}, Click(BTN_SIDE), {{0x20B, 0x10000}, {0x20C, 0x10000}}, {}},
    {"BackIsXButton1", {0x1020B}, Click(BTN_BACK), {{0x20B, 0x10000}, {0x20C, 0x10000}}, {}},
    {"ExtraIsXButton2", {0x1020B}, Click(BTN_EXTRA), {{0x20B, 0x20000}, {0x20C, 0x20000}}, Click(BTN_EXTRA)},
    {"ForwardIsXButton2", {0x2020B}, Click(BTN_FORWARD), {{0x20B, 0x20000}, {0x20C, 0x20000}}, {}},
    {"InterceptedWheelUpSwallowedWithHiResSteps",
     {0x20A01},
     {Rel(REL_WHEEL, 1), Rel(REL_WHEEL_HI_RES, 120), Syn(), Rel(REL_WHEEL_HI_RES, 60), Syn()},
     {{0x20A, 120}},
     {}},
    {"WheelDownPassesWhenOnlyUpIsIntercepted",
     {0x20A01},
     {Rel(REL_WHEEL, -1), Rel(REL_WHEEL_HI_RES, -120), Syn(), Rel(REL_WHEEL_HI_RES, -60), Syn()},
     {{0x20A, kMinus120}},
     {Rel(REL_WHEEL, -1), Rel(REL_WHEEL_HI_RES, -120), Syn(), Rel(REL_WHEEL_HI_RES, -60), Syn()}},
    {"SwallowedWheelLeavesTheMotionOfItsFrame",
     {0x20A00},
     {Rel(REL_X, 3), Rel(REL_WHEEL, -2), Rel(REL_WHEEL_HI_RES, -240), Syn()},
     {{0x20A, kMinus240}},
     {Rel(REL_X, 3), Syn()}},
    {"AutoRepeatPassesUnreported", {0x201}, {Key(BTN_LEFT, 2), Syn()}, {}, {Key(BTN_LEFT, 2), Syn()}},
    {"MotionAndTiltPassUnreported",
     {0x201},
     {Rel(REL_X, 1), Rel(REL_Y, -1), Rel(REL_HWHEEL, 1), Syn()},
     {},
     {Rel(REL_X, 1), Rel(REL_Y, -1), Rel(REL_HWHEEL, 1), Syn()}},
};

class EvdevFrameTest : public EvdevHookBackendTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(EvdevFrameTest, ReportsAndReemits) {
  const FrameCase& c = GetParam();
  StartSwallowing(c.intercepted);
  ASSERT_TRUE(backend->grabbed());
  Send(c.input);
  EXPECT_EQ(sink.reported, c.reported);
  EXPECT_EQ(nodes->Reemitted(kNode), c.reemitted);
}

// Names each instance after its case, so a failure shows the case name.
INSTANTIATE_TEST_SUITE_P(EvdevFrames, EvdevFrameTest, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pointer's motion is told once for each report that moves it, and its distance is kept.
TEST_F(EvdevHookBackendTest, MotionIsToldOncePerReportThatMoves) {
  // A click, a wheel frame and a zero REL_X frame do not count as motion. The next two frames do,
  // and the distance kept is |3| + |-4| + |2| = 9.
  StartSwallowing({});
  Send(Click(BTN_LEFT));
  Send({Rel(REL_WHEEL, 1), Syn(), Rel(REL_X, 0), Syn()});
  EXPECT_EQ(sink.motions, 0);
  Send({Rel(REL_X, 3), Rel(REL_Y, -4), Syn(), Rel(REL_Y, 2), Syn()});
  EXPECT_EQ(sink.motions, 2);
  EXPECT_EQ(backend->PointerTravel(), 9u);
  EXPECT_TRUE(backend->reportsMotion());
}

// --- grabbing ---

TEST_F(EvdevHookBackendTest, GrabChangesOnlyWhileNoButtonIsHeld) {
  ASSERT_TRUE(backend->Start(sink, watcher));
  // Left is down before any code is swallowed, so the grab is put off until it is released. A
  // right press swallowed while grabbed keeps the grab after swallowing ends, until its release is
  // also swallowed. Nothing goes through the twin in either phase.
  Send({Key(BTN_LEFT, 1), Syn()});
  sink.intercepted = {0x204};
  backend->SetSwallowed({0x204});
  EXPECT_FALSE(backend->grabbed()) << "the press went to the desktop, so must its release";
  Send({Key(BTN_LEFT, 0), Syn()});
  EXPECT_TRUE(backend->grabbed());
  EXPECT_TRUE(nodes->Reemitted(kNode).empty());

  Send({Key(BTN_RIGHT, 1), Syn()});
  backend->SetSwallowed({});
  EXPECT_TRUE(backend->grabbed()) << "the swallowed press's release must still be swallowed";
  Send({Key(BTN_RIGHT, 0), Syn()});
  EXPECT_FALSE(backend->grabbed());
  EXPECT_TRUE(nodes->Reemitted(kNode).empty());
}

TEST_F(EvdevHookBackendTest, SwallowingChosenFromInsideTheSinkWaitsForTheFrame) {
  ASSERT_TRUE(backend->Start(sink, watcher));
  // The swallow is asked for while the left press is being reported. The grab comes only after the
  // click, so press and release both reach the desktop directly.
  sink.onMouse = [this] { backend->SetSwallowed({0x204}); };
  Send(Click(BTN_LEFT));
  EXPECT_TRUE(backend->grabbed());
  EXPECT_TRUE(nodes->Reemitted(kNode).empty()) << "the desktop already had the press";
}

// --- reading ---

TEST_F(EvdevHookBackendTest, EventSplitAcrossReadsIsJoined) {
  StartSwallowing({0x204});
  // The zeroed second record has type, code and value 0, which is the SYN_REPORT that ends the
  // frame. Five bytes cannot hold a whole event, so the backend must keep the partial bytes until
  // the rest arrives.
  input_event raw[2]{};
  raw[0].type = EV_KEY;
  raw[0].code = BTN_LEFT;
  raw[0].value = 1;
  const auto* bytes = reinterpret_cast<const char*>(raw);
  const int fd = nodes->devices[kNode].write;
  ASSERT_EQ(::write(fd, bytes, 5), 5);
  watcher.RunUntilQuiet();
  ASSERT_EQ(::write(fd, bytes + 5, sizeof raw - 5), static_cast<ssize_t>(sizeof raw - 5));
  watcher.RunUntilQuiet();
  EXPECT_EQ(sink.reported, (std::vector<Report>{{0x201, 0}}));
  EXPECT_EQ(nodes->Reemitted(kNode), (std::vector<Ev>{Key(BTN_LEFT, 1), Syn()}));
}

TEST_F(EvdevHookBackendTest, StopFromInsideTheSinkEndsTheReadSafely) {
  StartSwallowing({0x201});
  // Stop runs during the first report. The second click's events are never reported, and every
  // descriptor and watch is gone afterwards.
  sink.onMouse = [this] { backend->Stop(); };
  Send(Concat(Click(BTN_LEFT), Click(BTN_RIGHT)));
  EXPECT_EQ(sink.reported.size(), 1u);
  EXPECT_TRUE(nodes->handedOut.empty());
  EXPECT_TRUE(watcher.empty());
}

// --- start, stop, loss ---

// The twin of the second node refused: the first node and its twin are given back too.
TEST_F(EvdevHookBackendTest, ATwinRefusedAtTheSecondNodeLeavesNothingOpen) {
  nodes->paths = {kNode, kOtherNode};
  // The first twin is made and the second is refused. The backend appends a hint to the error
  // text, and it gives back both nodes and the first twin ungrabbed.
  nodes->mirrorFailsAt = 1;
  backend->SetSwallowed({0x201});
  EXPECT_FALSE(backend->Start(sink, watcher));
  EXPECT_EQ(backend->error(),
            "cannot open /dev/uinput: Permission denied (/dev/uinput needs write access: see 71-orbeko-uinput.rules)");
  EXPECT_TRUE(nodes->handedOut.empty());
  EXPECT_TRUE(watcher.empty());
  for (const auto& [path, device] : nodes->devices) EXPECT_FALSE(device.grabbed) << path;
  EXPECT_EQ(backend->nodeCount(), 0u);
}

TEST_F(EvdevHookBackendTest, StopGivesEverythingBackAndStartWorksAgain) {
  nodes->paths = {kNode, kOtherNode};
  StartSwallowing({0x201});
  ASSERT_TRUE(backend->grabbed());
  backend->Stop();
  EXPECT_FALSE(nodes->devices[kNode].grabbed);
  EXPECT_FALSE(nodes->devices[kOtherNode].grabbed);
  EXPECT_TRUE(nodes->handedOut.empty());
  EXPECT_TRUE(watcher.empty());
  // A second Stop must pass the descriptor checks without giving anything back twice.
  backend->Stop();

  ASSERT_TRUE(backend->Start(sink, watcher));
  EXPECT_TRUE(backend->grabbed()) << "the swallowed codes outlive a restart";
  Send(Click(BTN_LEFT));
  // The left press and release are both reported after the restart: two reports.
  EXPECT_EQ(sink.reported.size(), 2u);
}

}  // namespace
}  // namespace orbeko
