/*
 * Drives the USB link over the emulated mouse and checks the exact feature and output reports it
 * sends, in order, with the pauses it asks its sleeper for. It also covers what each command
 * returns on bad arguments or refused transfers, and reading the firmware version from a reply.
 * Further checks cover the report id and feature length found when the device opens, and opening,
 * closing and unplugging. Last come the emulated mouse's own acceptance rules, the tracing
 * backend's log lines and the backend factory. Rig gives each test an opened link with the opening
 * traffic cleared.
 */
#include "device/CUSBDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "device/EmulatedMouse.h"
#include "device/HidBackendFactory.h"
#include "device/TracingHidBackend.h"
#include "platform/Sleeper.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The link over a fresh emulated mouse, opened, with a recording sleeper.
struct Rig {
  // mouse and sleeper are declared before driver, so both exist before the driver binds to them.
  // Clearing transfers after OpenDevice leaves only each test's own traffic.
  explicit Rig(EmulatedMouse::Config config = {}) : mouse(config), driver(mouse, sleeper) {
    driver.CreateLinkWindow();
    EXPECT_EQ(driver.OpenDevice(), 1);
    mouse.ClearTransfers();
  }
  // Keeps the transfers of one kind in the order they were sent.
  std::vector<EmulatedTransfer> Sent(EmulatedTransfer::Kind kind) const {
    std::vector<EmulatedTransfer> out;
    for (const auto& t : mouse.Transfers()) {
      if (t.kind == kind) out.push_back(t);
    }
    return out;
  }
  EmulatedMouse mouse;
  RecordingSleeper sleeper;
  CUSBDriver driver;
};

// A feature report of the default layout: report id 6, the command bytes, zeros up to 33 bytes.
Bytes Feature(Bytes command, std::uint8_t reportId = EmulatedMouse::kDefaultReportId, std::size_t length = 33) {
  // 33 bytes are the report id plus 32 payload bytes; the length parameter covers descriptors
  // announcing 64, as at 810 with 65.
  Bytes report(length, 0);
  report[0] = reportId;
  std::copy(command.begin(), command.end(), report.begin() + 1);
  return report;
}

// n counting bytes from first, e.g. Sequence(4) is 1 2 3 4, so misplaced or reordered bytes show
// in comparisons.
Bytes Sequence(std::size_t n, std::uint8_t first = 1) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), first);
  return b;
}

// One table row: the driver call, the model set before it, its expected return and the traffic it
// must cause.
struct CommandCase {
  const char* name;
  // Calls that return a bool-like result are turned into 0 or 1 with int(bool(...)); the macro and
  // stream calls return their int as is.
  std::function<int(CUSBDriver&)> run;
  std::string model;
  int result;
  std::vector<Bytes> features;  // command bytes of each feature report sent
  std::size_t outputs;          // output reports sent
  std::vector<std::uint32_t> waits;
};

class CommandTableTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTableTest, SendsTheBytesAndPauses) {
  const CommandCase& c = GetParam();
  Rig rig;
  // The model is set before the call because body-light bytes depend on it (K42 sends 0xB0 where
  // K41 sends 0xA0).
  rig.driver.SetDeviceModel(c.model);
  EXPECT_EQ(c.run(rig.driver), c.result);
  std::vector<Bytes> features;
  for (const auto& t : rig.Sent(EmulatedTransfer::kSetFeature)) features.push_back(t.report);
  std::vector<Bytes> expected;
  // Each row lists only command bytes; they are padded here to full 33-byte reports with the
  // default id.
  for (const auto& f : c.features) expected.push_back(Feature(f));
  EXPECT_EQ(features, expected);
  EXPECT_EQ(rig.Sent(EmulatedTransfer::kOutput).size(), c.outputs);
  EXPECT_EQ(rig.sleeper.waits(), c.waits);
}

// One leading pause, then two 50 ms pauses per 32-byte chunk: StreamWaits(100, 2) is 100 followed
// by four 50s, the 64-byte button map.
std::vector<std::uint32_t> StreamWaits(std::uint32_t first, std::size_t chunks) {
  std::vector<std::uint32_t> w{first};
  w.insert(w.end(), chunks * 2, 50);
  return w;
}

const Bytes kTable16 = Sequence(16);
const Bytes kTable15 = Sequence(15);
const Bytes kMap64 = Sequence(64);
// i*7 truncated to a byte, so a slot compared against it shows any shifted or dropped byte.
const auto kStream = [] {
  CUSBDriver::MacroStream s{};
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(i * 7);
  return s;
}();

// Traced from the rows: rates 0 and 3 go out as 2. Only body light (1, 2) on K41 sends 0xA0; every
// other row sends 0xB0. Colour 0x00123456 goes out as 34 56 12. A 15-byte or null DPI table and a
// 63-byte map send nothing and return 0. The 64-byte map announces 0x40 and sends two outputs.
// Macro slot 1 returns its size argument, 33, with 32 outputs, while slot 8 returns 97 and sends
// nothing. A 0-byte stream succeeds empty, while 31 bytes or null fail.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTableTest,
    ::testing::Values(
        CommandCase{"rate_1", [](CUSBDriver& d) { return int(bool(d.SetReportRate(1))); }, "K41", 1, {{0x01, 0x01}}, 0, {}},
        CommandCase{"rate_3_sent_as_2", [](CUSBDriver& d) { return int(bool(d.SetReportRate(3))); }, "K41", 1, {{0x01, 0x02}}, 0,
                    {}},
        CommandCase{"rate_8", [](CUSBDriver& d) { return int(bool(d.SetReportRate(8))); }, "K41", 1, {{0x01, 0x08}}, 0, {}},
        CommandCase{"rate_0_sent_as_2", [](CUSBDriver& d) { return int(bool(d.SetReportRate(0))); }, "K41", 1, {{0x01, 0x02}},
                    0, {}},
        CommandCase{"body_light_on", [](CUSBDriver& d) { return int(bool(d.SetBodyLight(1, 2))); }, "K41", 1, {{0x03, 0xA0}},
                    0, {}},
        CommandCase{"body_light_on_led_off", [](CUSBDriver& d) { return int(bool(d.SetBodyLight(1, 5))); }, "K41", 1,
                    {{0x03, 0xB0}}, 0, {}},
        CommandCase{"body_light_on_k42", [](CUSBDriver& d) { return int(bool(d.SetBodyLight(1, 2))); }, "K42", 1,
                    {{0x03, 0xB0}}, 0, {}},
        CommandCase{"body_light_off", [](CUSBDriver& d) { return int(bool(d.SetBodyLight(0, 1))); }, "K41", 1, {{0x03, 0xB0}},
                    0, {}},
        CommandCase{"body_light_flag_2_is_off", [](CUSBDriver& d) { return int(bool(d.SetBodyLight(2, 1))); }, "K41", 1,
                    {{0x03, 0xB0}}, 0, {}},
        CommandCase{"dpi_level", [](CUSBDriver& d) { return int(bool(d.SelectDpiLevel(3))); }, "K41", 1, {{0x0B, 0x01, 0x03}},
                    0, {}},
        CommandCase{"colour_red", [](CUSBDriver& d) { return int(bool(d.SetLedColor(255))); }, "K41", 1,
                    {{0x0C, 0x01, 0x00, 0xFF, 0x00}}, 0, {}},
        CommandCase{"colour_g_r_b", [](CUSBDriver& d) { return int(bool(d.SetLedColor(0x00123456))); }, "K41", 1,
                    {{0x0C, 0x01, 0x34, 0x56, 0x12}}, 0, {}},
        CommandCase{"effect", [](CUSBDriver& d) { return int(bool(d.SetLedEffect(2, 7, 1))); }, "K41", 1,
                    {{0x0D, 0x01, 0x02, 0x07, 0x01}}, 0, {}},
        CommandCase{"dpi_table", [](CUSBDriver& d) { return int(bool(d.SetDpiTable(kTable16.data(), 16))); }, "K41", 1,
                    {{0x11, 0x01, 0x07, 0x10}}, 1, {50, 50}},
        CommandCase{"dpi_table_of_15", [](CUSBDriver& d) { return int(bool(d.SetDpiTable(kTable15.data(), 15))); }, "K41", 0, {},
                    0, {}},
        CommandCase{"dpi_table_null", [](CUSBDriver& d) { return int(bool(d.SetDpiTable(nullptr, 16))); }, "K41", 0, {}, 0, {}},
        CommandCase{"button_map", [](CUSBDriver& d) { return int(bool(d.SetButtonMap(kMap64.data(), 64))); }, "K41", 1,
                    {{0x12, 0x01, 0x00, 0x40}}, 2, StreamWaits(100, 2)},
        CommandCase{"button_map_of_63", [](CUSBDriver& d) { return int(bool(d.SetButtonMap(kMap64.data(), 63))); }, "K41", 0,
                    {}, 0, {}},
        CommandCase{"macro_slot_1", [](CUSBDriver& d) { return d.DownloadMacro(1, &kStream, 33); }, "K41", 33,
                    {{0x13, 0x01, 0x01, 0x00, 0x02}}, 32, StreamWaits(100, 32)},
        CommandCase{"macro_slot_8", [](CUSBDriver& d) { return d.DownloadMacro(8, &kStream, 97); }, "K41", 97, {}, 0,
                    {}},
        CommandCase{"stream_of_0", [](CUSBDriver& d) { return d.SendOutputStream(kMap64.data(), 0); }, "K41", 1, {},
                    0, {}},
        CommandCase{"stream_of_31", [](CUSBDriver& d) { return d.SendOutputStream(kMap64.data(), 31); }, "K41", 0, {},
                    0, {}},
        CommandCase{"stream_null", [](CUSBDriver& d) { return d.SendOutputStream(nullptr, 32); }, "K41", 0, {}, 0,
                    {}},
        CommandCase{"stream_of_64", [](CUSBDriver& d) { return d.SendOutputStream(kMap64.data(), 64); }, "K41", 1, {},
                    2, {50, 50, 50, 50}},
        CommandCase{"version", [](CUSBDriver& d) {
                      // Passes only if the query succeeds and the version read back is 15. The
                      // query is one feature report followed by one 50 ms pause.
                      int v = 0;
                      return d.GetFirmwareVersion(&v) == 1 && v == 15 ? 1 : 0;
                    },
                    "K41", 1, {{0x80}}, 0, {50}},
        CommandCase{"version_null", [](CUSBDriver& d) { return d.GetFirmwareVersion(nullptr); }, "K41", 0, {}, 0,
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CUSBDriverTest, OutputReportsCarryTheReportIdAndTheDataInOrder) {
  Rig rig;
  ASSERT_TRUE(rig.driver.SetDpiTable(kTable16.data(), 16));
  ASSERT_TRUE(rig.driver.SetButtonMap(kMap64.data(), 64));
  const auto outputs = rig.Sent(EmulatedTransfer::kOutput);
  // The 16-byte DPI table takes one output report and the 64-byte map two.
  ASSERT_EQ(outputs.size(), 3u);
  Bytes dpi(33, 0);
  dpi[0] = 0x06;
  std::copy(kTable16.begin(), kTable16.end(), dpi.begin() + 1);
  EXPECT_EQ(outputs[0].report, dpi);
  for (int chunk = 0; chunk < 2; ++chunk) {
    Bytes report{0x06};
    report.insert(report.end(), kMap64.begin() + chunk * 32, kMap64.begin() + chunk * 32 + 32);
    EXPECT_EQ(outputs[1 + chunk].report, report);
  }

  const EmulatedMouseState state = rig.mouse.State();
  EXPECT_EQ(Bytes(state.dpiTable.begin(), state.dpiTable.end()), kTable16);
  // Map bytes 1 2 3 4 land in entry 0 as 0x04030201, low byte first; entry 15 holds bytes 61..64
  // (0x3D..0x40).
  EXPECT_EQ(state.buttonMap[0], 0x04030201u);
  EXPECT_EQ(state.buttonMap[15], 0x403F3E3Du);
}

TEST(CUSBDriverTest, MacroStreamReachesItsSlot) {
  Rig rig;
  // The return is the size argument; slot 3 gets the whole stream and slot 1 stays untouched.
  EXPECT_EQ(rig.driver.DownloadMacro(3, &kStream, 33), 33);
  const auto state = rig.mouse.State();
  EXPECT_EQ(state.macroSlots[3], Bytes(kStream.begin(), kStream.end()));
  EXPECT_TRUE(state.macroSlots[1].empty());
  // A null stream sends nothing but still gives the size back.
  rig.mouse.ClearTransfers();
  EXPECT_EQ(rig.driver.DownloadMacro(2, nullptr, 33), 33);
  EXPECT_TRUE(rig.mouse.Transfers().empty());
}

TEST(CUSBDriverTest, FirmwareVersionFromTheReply) {
  Rig rig;
  int version = -1;
  // The version comes from the reply: this reply gives 15, and a mouse set to 123 gives 123.
  rig.mouse.SetNextReply({0x80, 0x01, 0x05});
  EXPECT_EQ(rig.driver.GetFirmwareVersion(&version), 1);
  EXPECT_EQ(version, 15);

  rig.mouse.SetFirmwareVersion(123);
  EXPECT_EQ(rig.driver.GetFirmwareVersion(&version), 1);
  EXPECT_EQ(version, 123);

  // A reply that does not echo 0x80 fails and leaves the version alone.
  version = 7;
  rig.mouse.SetNextReply({0x81, 0x01, 0x05});
  EXPECT_EQ(rig.driver.GetFirmwareVersion(&version), 0);
  EXPECT_EQ(version, 7);

  // A refused read fails after the pause; a refused query fails before it.
  rig.sleeper.clear();
  // The pause sits between query and read, so a failed read has already waited; a refused query
  // returns before waiting.
  rig.mouse.FailReplies(1);
  EXPECT_EQ(rig.driver.GetFirmwareVersion(&version), 0);
  EXPECT_EQ(rig.sleeper.waits(), (std::vector<std::uint32_t>{50}));
  rig.sleeper.clear();
  rig.mouse.FailCommand(0x80, 1);
  EXPECT_EQ(rig.driver.GetFirmwareVersion(&version), 0);
  EXPECT_TRUE(rig.sleeper.waits().empty());
  EXPECT_EQ(version, 7);
}

TEST(CUSBDriverTest, RefusedTransfersFailTheCommand) {
  Rig rig;
  const auto before = rig.mouse.State();
  rig.mouse.FailCommand(0x0C);
  EXPECT_FALSE(rig.driver.SetLedColor(0x00FF0000));
  // A refused command leaves the mouse's state as it was.
  EXPECT_EQ(rig.mouse.State().ledColor, before.ledColor);

  // A refused feature report sends no data and waits not.
  rig.sleeper.clear();
  rig.mouse.FailCommand(0x12, 1);
  EXPECT_FALSE(rig.driver.SetButtonMap(kMap64.data(), 64));
  EXPECT_TRUE(rig.Sent(EmulatedTransfer::kOutput).empty());
  EXPECT_TRUE(rig.sleeper.waits().empty());

  // A refused chunk ends the stream after that chunk's pauses.
  rig.mouse.FailDataReports(0x12, 1);
  EXPECT_FALSE(rig.driver.SetButtonMap(kMap64.data(), 64));
  EXPECT_EQ(rig.sleeper.waits(), (std::vector<std::uint32_t>{100, 50, 50}));

  // The DPI table reports its failed output report, after both pauses.
  rig.sleeper.clear();
  rig.mouse.FailDataReports(0x11, 1);
  // Unlike the map, the DPI table waits both pauses before reporting its failed output.
  EXPECT_FALSE(rig.driver.SetDpiTable(kTable16.data(), 16));
  EXPECT_EQ(rig.sleeper.waits(), (std::vector<std::uint32_t>{50, 50}));

  // A macro download does not tell.
  rig.mouse.FailDataReports(0x13);
  // Still returns the size even though every data report fails. After ClearFailures the link keeps
  // working.
  EXPECT_EQ(rig.driver.DownloadMacro(1, &kStream, 33), 33);
  rig.mouse.ClearFailures();
  EXPECT_TRUE(rig.driver.SetLedColor(0x00FF0000));
  EXPECT_EQ(rig.mouse.State().ledColor, 0x00FF0000u);
}

TEST(CUSBDriverTest, ReportIdZeroStartsEveryReportWithZero) {
  // Config's first field is the report id the driver discovers, its second the feature payload
  // length.
  Rig rig(EmulatedMouse::Config{0, 32, 15});
  EXPECT_EQ(rig.driver.reportId(), 0);
  EXPECT_TRUE(rig.driver.SetReportRate(2));
  EXPECT_TRUE(rig.driver.SetDpiTable(kTable16.data(), 16));
  EXPECT_EQ(rig.Sent(EmulatedTransfer::kSetFeature).at(0).report, Feature({0x01, 0x02}, 0));
  EXPECT_EQ(rig.Sent(EmulatedTransfer::kOutput).at(0).report.at(0), 0);
}

TEST(CUSBDriverTest, FeatureReportLengthFollowsTheDescriptor) {
  // Output reports stay 33 bytes whatever the feature length.
  Rig rig(EmulatedMouse::Config{0x09, 64, 15});
  EXPECT_EQ(rig.driver.reportCount(), 64);
  EXPECT_TRUE(rig.driver.SelectDpiLevel(2));
  EXPECT_TRUE(rig.driver.SetDpiTable(kTable16.data(), 16));
  // 65 bytes: the report id plus the 64 announced.
  EXPECT_EQ(rig.Sent(EmulatedTransfer::kSetFeature).at(0).report, Feature({0x0B, 0x01, 0x02}, 0x09, 65));
  EXPECT_EQ(rig.Sent(EmulatedTransfer::kOutput).at(0).report.size(), 33u);
}

TEST(CUSBDriverTest, LinkLifeCycle) {
  EmulatedMouse mouse;
  RecordingSleeper sleeper;
  CUSBDriver driver(mouse, sleeper);
  // The link window can be created with no device open.
  EXPECT_EQ(driver.CreateLinkWindow(), 1);

  // Never opened: every command fails inside the transfer.
  EXPECT_FALSE(driver.IsOpen());
  EXPECT_FALSE(driver.SetReportRate(1));

  ASSERT_EQ(driver.OpenDevice(), 1);
  EXPECT_EQ(driver.OpenPath(), EmulatedMouse::VendorInterfacePath());
  // An open link holds two handles on the mouse; reopening still holds two, so the old pair was
  // released.
  EXPECT_EQ(mouse.OpenHandleCount(), 2);
  // Opening an open link closes and opens again.
  ASSERT_EQ(driver.OpenDevice(), 1);
  EXPECT_EQ(mouse.OpenHandleCount(), 2);

  // Removal: the worker's next command fails; closing releases both handles.
  mouse.Unplug();
  EXPECT_FALSE(driver.SetReportRate(1));
  // After an unplug, OpenDevice fails and leaves no handle open.
  EXPECT_EQ(driver.OpenDevice(), 0);
  EXPECT_FALSE(driver.IsOpen());
  EXPECT_EQ(mouse.OpenHandleCount(), 0);
  // The last discovery's channel is kept.
  EXPECT_EQ(driver.reportId(), EmulatedMouse::kDefaultReportId);
  EXPECT_EQ(driver.reportCount(), 32);

  // After plugging back in, the same driver reopens and commands reach the mouse again.
  mouse.Plug();
  ASSERT_EQ(driver.OpenDevice(), 1);
  EXPECT_TRUE(driver.SetReportRate(4));
  EXPECT_EQ(mouse.State().reportRate, 4);
  driver.CloseDevice();
  EXPECT_EQ(mouse.OpenHandleCount(), 0);
  EXPECT_FALSE(driver.SetReportRate(1));
  // Shutdown succeeds after the device is already closed.
  EXPECT_EQ(driver.Shutdown(), 1);
}

TEST(EmulatedMouseTest, PresenceCallbackAndDeadHandles) {
  EmulatedMouse mouse;
  std::vector<bool> events;
  mouse.SetPresenceCallback([&](bool present) { events.push_back(present); });
  const int w = mouse.Open(EmulatedMouse::VendorInterfacePath(), HidAccess::kWrite);
  mouse.Unplug();
  // A second Unplug while absent raises no second callback; the events are exactly one false then
  // one true.
  mouse.Unplug();
  EXPECT_TRUE(mouse.Enumerate().empty());
  EXPECT_EQ(mouse.Open(EmulatedMouse::VendorInterfacePath(), HidAccess::kWrite), HidBackend::kInvalidHandle);
  mouse.Plug();
  EXPECT_EQ(events, (std::vector<bool>{false, true}));
  EXPECT_EQ(mouse.Enumerate().size(), 3u);
  const Bytes report = Feature({0x01, 0x08});
  // Handles opened before a removal stay dead after the mouse comes back; only a fresh handle
  // works.
  EXPECT_FALSE(mouse.SetFeature(w, report.data(), report.size()));  // a handle from before the removal
  const int w2 = mouse.Open(EmulatedMouse::VendorInterfacePath(), HidAccess::kWrite);
  EXPECT_TRUE(mouse.SetFeature(w2, report.data(), report.size()));
  // Feature reports go to the vendor interface only, through a write handle, at the announced length.
  const int r = mouse.Open(EmulatedMouse::VendorInterfacePath(), HidAccess::kRead);
  const int other = mouse.Open(EmulatedMouse::InterfacePath(0), HidAccess::kWrite);
  EXPECT_FALSE(mouse.SetFeature(r, report.data(), report.size()));
  EXPECT_FALSE(mouse.SetFeature(other, report.data(), report.size()));
  // One byte short of the announced length is refused as well.
  EXPECT_FALSE(mouse.SetFeature(w2, report.data(), report.size() - 1));
}

TEST(TracingHidBackendTest, OneLinePerTransfer) {
  std::vector<std::string> lines;
  // The fields are, in order, emulate, traceHid and the line sink (see 902); the sink gets one
  // line per transfer.
  auto set = CreateHidBackend({true, true, [&](const std::string& l) { lines.push_back(l); }});
  ASSERT_TRUE(set.emulatedMouse);
  RecordingSleeper sleeper;
  CUSBDriver driver(*set.backend, sleeper);
  ASSERT_EQ(driver.OpenDevice(), 1);
  int version = 0;
  ASSERT_EQ(driver.GetFirmwareVersion(&version), 1);
  ASSERT_TRUE(driver.SetDpiTable(kTable16.data(), 16));
  set.emulatedMouse->FailCommand(0x01);
  EXPECT_FALSE(driver.SetReportRate(8));

  // The zero bytes that pad each 33-byte report after the bytes shown.
  auto zeros = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " 00";
    return s;
  };
  // Five transfers: the version query and its reply, the DPI table's feature and output, and the
  // refused rate command marked " failed".
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "hid set-feature 06 80" + zeros(31));
  EXPECT_EQ(lines[1], "hid get-feature 06 80 01 05" + zeros(29));
  EXPECT_EQ(lines[2], "hid set-feature 06 11 01 07 10" + zeros(28));
  EXPECT_EQ(lines[3], "hid output 06 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10" + zeros(16));
  EXPECT_EQ(lines[4], "hid set-feature 06 01 08" + zeros(30) + " failed");
}

TEST(HidBackendFactoryTest, TheEmulatedMouseOnlyWhenAskedFor) {
  // A backend is always made; the emulated mouse pointer is set only when emulate is true.
  const auto hidraw = CreateHidBackend({.emulate = false, .traceHid = true});
  EXPECT_TRUE(hidraw.backend);
  EXPECT_FALSE(hidraw.emulatedMouse);
  const auto emulated = CreateHidBackend({.emulate = true, .traceHid = false});
  EXPECT_TRUE(emulated.backend);
  EXPECT_TRUE(emulated.emulatedMouse);
}

}  // namespace
}  // namespace orbeko
