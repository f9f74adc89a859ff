// Which hidraw events are the mouse's, and the udev monitor's life cycle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HidrawEventFilter.h"
#include "platform/PollFdWatcher.h"
#include "platform/UdevDeviceMonitor.h"

namespace orbeko {
namespace {

using Event = HidrawEventFilter::Event;
using Verdict = HidrawEventFilter::Verdict;

constexpr UsbId kMouse{0x3A5C, 0x7316};

TEST(HidrawEventFilterTest, MouseIds) {
  const HidrawEventFilter filter(kMouse);
  struct Case {
    const char* vendor;
    const char* product;
    bool mouse;
  };
  for (const Case& c : {Case{"3a5c", "7316", true}, Case{"3A5C", "7316", true}, Case{"3a5c", "7317", false},
                        Case{"046d", "7316", false}, Case{"", "", false}, Case{"3a5cx", "7316", false},
                        Case{"-3a5c", "7316", false}, Case{"0x3a5c", "7316", false}, Case{"\t3a5c", "7316", false}}) {
    EXPECT_EQ(filter.IsMouseUsbIds(c.vendor, c.product), c.mouse) << c.vendor << ":" << c.product;
  }
  struct HidCase {
    const char* hidId;
    bool mouse;
  };
  for (const HidCase& c :
       {HidCase{"0003:00003A5C:00007316", true}, HidCase{"0003:00003a5c:00007316", true},
        HidCase{"0005:00003A5C:00007316", true},  // the same ids over Bluetooth
        HidCase{"0003:0000046D:00007316", false}, HidCase{"0003:00003A5C", false}, HidCase{"00003A5C:00007316", false},
        HidCase{"0003:00013A5C:00007316", false}, HidCase{"", false}}) {
    EXPECT_EQ(filter.IsMouseHidId(c.hidId), c.mouse) << c.hidId;
  }
}

// The ids are the filter's own, not the mouse's built in: one made for the mouse in firmware-update mode
// takes that device's events only.
TEST(HidrawEventFilterTest, TheIdsAreThoseItWasMadeWith) {
  HidrawEventFilter filter(UsbId{0x04D9, 0x5D61});
  EXPECT_TRUE(filter.IsMouseUsbIds("04d9", "5d61"));
  EXPECT_FALSE(filter.IsMouseUsbIds("3a5c", "7316"));
  EXPECT_TRUE(filter.IsMouseHidId("0003:000004D9:00005D61"));
  EXPECT_FALSE(filter.IsMouseHidId("0003:00003A5C:00007316"));
  EXPECT_EQ(filter.Classify({"add", "/dev/hidraw2", "3a5c", "7316", "0003:00003A5C:00007316"}), Verdict::kIgnore);
  EXPECT_EQ(filter.Classify({"add", "/dev/hidraw3", "04d9", "5d61", ""}), Verdict::kArrived);
}

// One filter through a sequence of events: each line is an event and the verdict it must get.
TEST(HidrawEventFilterTest, ASequenceOfEvents) {
  const std::string kHid = "0003:00003A5C:00007316";
  struct Step {
    Event event;
    Verdict verdict;
  };
  const std::vector<Step> steps = {
      {{"add", "/dev/hidraw3", "3a5c", "7316", kHid}, Verdict::kArrived},
      {{"add", "/dev/hidraw4", "", "", kHid}, Verdict::kArrived},  // known by the HID parent only
      {{"add", "/dev/hidraw5", "046d", "c077", "0003:0000046D:0000C077"}, Verdict::kIgnore},
      {{"change", "/dev/hidraw3", "3a5c", "7316", kHid}, Verdict::kIgnore},
      {{"add", "", "3a5c", "7316", kHid}, Verdict::kIgnore},                // no node to report
      {{"remove", "/dev/hidraw3", "", "", ""}, Verdict::kRemoved},          // parents gone: known node
      {{"remove", "/dev/hidraw3", "", "", ""}, Verdict::kIgnore},           // not twice
      {{"remove", "/dev/hidraw5", "", "", ""}, Verdict::kIgnore},           // another device's
      {{"remove", "/dev/hidraw7", "3a5c", "7316", ""}, Verdict::kRemoved},  // never seen, ids still there
      // The number is taken by another device: its removal is not the mouse's.
      {{"add", "/dev/hidraw4", "046d", "c077", ""}, Verdict::kIgnore},
      {{"remove", "/dev/hidraw4", "", "", ""}, Verdict::kIgnore},
  };
  HidrawEventFilter filter(kMouse);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(filter.Classify(steps[i].event), steps[i].verdict) << "step " << i;
  }
}

TEST(UdevDeviceMonitorTest, StartsAndStopsOnTheWatcher) {
  PollFdWatcher watcher;
  UdevDeviceMonitor monitor(kMouse);
  int calls = 0;
  if (!monitor.Start(watcher, [&](bool, const std::string&) { ++calls; })) {
    // Containers may refuse the netlink socket; then the reason must say so.
    EXPECT_FALSE(monitor.lastError().empty());
    GTEST_SKIP() << monitor.lastError();
  }
  EXPECT_FALSE(watcher.empty());
  watcher.RunOnce(0);
  monitor.Stop();
  EXPECT_TRUE(watcher.empty());
  monitor.Stop();  // twice is harmless
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace orbeko
