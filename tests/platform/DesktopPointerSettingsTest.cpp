// The pointer settings through each desktop's own tools, with stand-ins for gsettings, kwriteconfig and
// dbus-send that record how they were called.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/GnomePointerSettings.h"
#include "platform/KdePointerSettings.h"
#include "platform/PointerSettingsFactory.h"
#include "platform/SkippedPointerSettings.h"
#include "platform/X11PointerSettings.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using namespace std::chrono_literals;
using Args = std::vector<std::string>;
using Lines = std::vector<std::string>;

const Args kNotify{
    "dbus-send", "--session", "--type=signal", "/KGlobalSettings", "org.kde.KGlobalSettings.notifyChange",
    "int32:3",   "int32:0"};

// The expected gsettings call. The GNOME cases write only keys of the mouse peripherals schema,
// and the value is the exact text expected, e.g. "-0.556" for speed 5.
Args Gsettings(const std::string& key, const std::string& value) {
  return {"gsettings", "set", "org.gnome.desktop.peripherals.mouse", key, value};
}

// Builds the expected kwriteconfig call. Each group becomes its own --group pair in order, so the
// four-part per-device path gives four --group flags. The value follows "--", so one starting with
// a dash, like "-1.000", comes after the end-of-options marker. The tool is kwriteconfig5 only in
// the Plasma 5 case.
Args Kwriteconfig(const std::string& file, const Args& groups, const std::string& key, const std::string& value,
                  const std::string& tool = "kwriteconfig6") {
  Args args{tool, "--file", file};
  for (const std::string& g : groups) args.insert(args.end(), {"--group", g});
  args.insert(args.end(), {"--key", key, "--", value});
  return args;
}

// The mouse whose devices the tests' sysfs holds.
constexpr UsbId kMouse{0x3A5C, 0x7316};

// Plasma's per-device group for one of the mouse's input devices. The vendor and product are
// kMouse's ids written in decimal (0x3A5C is 14940, 0x7316 is 29462), then the device's sysfs
// name.
Args ForMouseDevice(const std::string& name) {
  return {"Libinput", "14940", "29462", name};
}

// A folder of stand-in tools that is all of PATH, so a missing stand-in is a missing tool; and a sysfs
// with the mouse (its pointer, its keyboard part, the twin of its pointer) and another mouse.
class DesktopPointerSettingsTest : public ::testing::Test {
 protected:
  // input3 and input12 carry the mouse's ids and a nonzero rel capability, input4 has the ids but
  // rel 0, and input5 is another vendor's mouse. The Plasma Wayland cases expect writes for
  // exactly the names of input12 and input3.
  DesktopPointerSettingsTest() {
    std::filesystem::create_directories(dir_ / "bin");
    AddInputDevice("input3", "3a5c", "7316", "Orbeko Mouse", "1943");
    AddInputDevice("input4", "3A5C", "7316", "Orbeko Mouse Keyboard", "0");
    AddInputDevice("input12", "3a5c", "7316", "Orbeko Mouse (Orbeko filter)", "1943");
    AddInputDevice("input5", "046d", "c077", "Logitech USB Optical Mouse", "1943");
  }

  // Records its arguments, one call a line, tab-separated, then runs `body`.
  void Stub(const std::string& name, const std::string& body = "") {
    // The / operator binds tighter than +, so this is (dir_ / "bin/") + name: the stub lands in
    // the folder PATH points at.
    const std::string path = dir_ / "bin/" + name;
    // The stub appends one line to the shared calls file: its name, then each argument after a
    // tab, then a newline. The braces send all three printfs to the file at once, and printf '%s'
    // keeps % and backslashes in arguments literal. body runs only after the call is recorded, so
    // a stub that fails or hangs is still listed.
    test::WriteFile(path, "#!/bin/sh\n{ printf '%s' '" + name +
                              "'; for a in \"$@\"; do printf '\\t%s' \"$a\"; done; "
                              "printf '\\n'; } >> '" +
                              dir_ / "calls" + "'\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
  }

  // Writes only the sysfs files the settings code is pointed at through sysfsRoot: the vendor and
  // product ids, the name, and the rel capability, each ending in a newline.
  void AddInputDevice(const std::string& node, const std::string& vendor, const std::string& product,
                      const std::string& name, const std::string& rel) {
    const std::string device = dir_ / "sys/class/input/" + node;
    std::filesystem::create_directories(device + "/id");
    std::filesystem::create_directories(device + "/capabilities");
    test::WriteFile(device + "/id/vendor", vendor + "\n");
    test::WriteFile(device + "/id/product", product + "\n");
    test::WriteFile(device + "/name", name + "\n");
    test::WriteFile(device + "/capabilities/rel", rel + "\n");
  }

  // Reads the calls file back into one Args per line by splitting on tabs, the reverse of the
  // stub's format. It then deletes the file, so each case or block sees only its own calls.
  std::vector<Args> TakeCalls() {
    std::vector<Args> calls;
    std::istringstream lines(test::ReadFile(dir_ / "calls"));
    for (std::string line; std::getline(lines, line);) {
      Args args;
      std::istringstream fields(line);
      for (std::string field; std::getline(fields, field, '\t');) args.push_back(field);
      calls.push_back(args);
    }
    std::filesystem::remove(dir_ / "calls");
    return calls;
  }

  // The fields are the desktop name, session type, Wayland display and X display. The fifth roots
  // sysfs in the test folder, so device lookup sees only the fixture's four devices.
  PointerSession Session(const std::string& desktop, const std::string& type, const std::string& wayland,
                         const std::string& display) {
    return PointerSession{desktop, type, wayland, display, dir_ / "sys"};
  }

  // Goes through the factory with a null description pointer, so only the returned object and its
  // log are checked.
  std::unique_ptr<PointerSettings> Create(const PointerSession& session,
                                          std::chrono::milliseconds timeout = kPointerCommandTimeout) {
    return CreatePointerSettings(session, kMouse, timeout, nullptr);
  }

  // Builds the Plasma class directly, without the factory, so a test can pick Wayland or X11,
  // which mouse's devices to look for, and a live object that also gets each pointer setting.
  KdePointerSettings Kde(bool wayland, std::unique_ptr<PointerSettings> live = nullptr, UsbId mouse = kMouse) {
    KdePointerSettings::Options options;
    options.mouse = mouse;
    options.wayland = wayland;
    options.sysfsRoot = dir_ / "sys";
    options.live = std::move(live);
    return KdePointerSettings(std::move(options));
  }

  test::TempDir dir_;
  // Declared after dir_, so it is built from the finished folder and destroyed first. PATH then
  // holds only the stub folder, so a tool without a stub is not found even if it is installed.
  test::ScopedEnv path_{"PATH", dir_ / "bin"};
};

// One case per desktop and setting. Each makes fresh settings, applies one call, and compares the
// recorded tool calls with the single log line.
TEST_F(DesktopPointerSettingsTest, EachSettingGoesToEachDesktopsOwnStore) {
  Stub("gsettings");
  Stub("kwriteconfig6");
  Stub("dbus-send");
  const PointerSession gnome = Session("ubuntu:GNOME", "wayland", "wayland-0", "");
  const PointerSession kdeWayland = Session("KDE", "wayland", "wayland-0", ":1");
  const PointerSession kdeX11 = Session("KDE", "x11", "", "");
  const PointerSession sway = Session("sway", "wayland", "wayland-1", ":0");
  const PointerSession console = Session("", "tty", "", "");
  // precision(true) passes nonzero acceleration values and expects the adaptive profile;
  // precision(false) passes all zeros and expects flat.
  const auto precision = [](bool on) {
    return [on](PointerSettings& p) { on ? p.SetAcceleration(6, 10, 1) : p.SetAcceleration(0, 0, 0); };
  };
  const auto speed = [](int s) { return [s](PointerSettings& p) { p.SetSpeed(s); }; };
  const auto wheel = [](int lines) { return [lines](PointerSettings& p) { p.SetWheelScrollLines(lines); }; };
  const std::string twin = "Orbeko Mouse (Orbeko filter)";
  struct Case {
    std::string what;
    PointerSession session;
    std::function<void(PointerSettings&)> apply;
    std::vector<Args> calls;
    std::string log;
  };
  // The speed texts follow the scale checked at the end of the file: speed 5 gives -0.556 for
  // GNOME, and speed 15 gives 0.500 for Plasma. GNOME's wheel case and Plasma's wheel(-1) make no
  // call at all and log only why they were skipped.
  const Case cases[] = {
      {"GNOME precision on",
       gnome,
       precision(true),
       {Gsettings("accel-profile", "adaptive")},
       "pointer acceleration: adaptive (GNOME)"},
      {"GNOME precision off",
       gnome,
       precision(false),
       {Gsettings("accel-profile", "flat")},
       "pointer acceleration: flat (GNOME)"},
      {"GNOME speed", gnome, speed(5), {Gsettings("speed", "-0.556")}, "pointer speed: -0.556 (GNOME)"},
      {"GNOME wheel", gnome, wheel(3), {}, "wheel scroll lines: skipped (GNOME has no lines-per-notch setting)"},
      {"Plasma Wayland precision on",
       kdeWayland,
       precision(true),
       {Kwriteconfig("kcminputrc", ForMouseDevice(twin), "PointerAccelerationProfile", "2"),
        Kwriteconfig("kcminputrc", ForMouseDevice("Orbeko Mouse"), "PointerAccelerationProfile", "2"), kNotify},
       "pointer acceleration: adaptive (Plasma, kcminputrc, 2 devices)"},
      {"Plasma Wayland precision off",
       kdeWayland,
       precision(false),
       {Kwriteconfig("kcminputrc", ForMouseDevice(twin), "PointerAccelerationProfile", "1"),
        Kwriteconfig("kcminputrc", ForMouseDevice("Orbeko Mouse"), "PointerAccelerationProfile", "1"), kNotify},
       "pointer acceleration: flat (Plasma, kcminputrc, 2 devices)"},
      {"Plasma Wayland speed",
       kdeWayland,
       speed(15),
       {Kwriteconfig("kcminputrc", ForMouseDevice(twin), "PointerAcceleration", "0.500"),
        Kwriteconfig("kcminputrc", ForMouseDevice("Orbeko Mouse"), "PointerAcceleration", "0.500"), kNotify},
       "pointer speed: 0.500 (Plasma, kcminputrc, 2 devices)"},
      {"Plasma wheel",
       kdeWayland,
       wheel(3),
       {Kwriteconfig("kdeglobals", {"KDE"}, "WheelScrollLines", "3"), kNotify},
       "wheel scroll lines: 3 (Plasma, kdeglobals)"},
      {"Plasma wheel one screen",
       kdeWayland,
       wheel(-1),
       {},
       "wheel scroll lines: skipped (Plasma has no one-screen-per-notch setting)"},
      {"Plasma X11 precision off",
       kdeX11,
       precision(false),
       {Kwriteconfig("kcminputrc", {"Mouse"}, "XLbInptAccelProfileFlat", "true"), kNotify},
       "pointer acceleration: flat (Plasma, kcminputrc)"},
      {"Plasma X11 precision on",
       kdeX11,
       precision(true),
       {Kwriteconfig("kcminputrc", {"Mouse"}, "XLbInptAccelProfileFlat", "false"), kNotify},
       "pointer acceleration: adaptive (Plasma, kcminputrc)"},
      {"Plasma X11 speed",
       kdeX11,
       speed(1),
       {Kwriteconfig("kcminputrc", {"Mouse"}, "XLbInptPointerAcceleration", "-1.000"), kNotify},
       "pointer speed: -1.000 (Plasma, kcminputrc)"},
      {"Plasma X11 wheel",
       kdeX11,
       wheel(30),
       {Kwriteconfig("kdeglobals", {"KDE"}, "WheelScrollLines", "30"), kNotify},
       "wheel scroll lines: 30 (Plasma, kdeglobals)"},
      {"unknown Wayland desktop",
       sway,
       precision(true),
       {},
       "pointer acceleration: skipped (a Wayland desktop whose settings are unknown here (WAYLAND_DISPLAY=wayland-1, "
       "XDG_CURRENT_DESKTOP=sway))"},
      {"no desktop", console, speed(10), {}, "pointer speed: skipped (no desktop session (no Wayland or X11 display))"},
  };
  // Create is called per case, so one case's log never reaches another. TakeCalls empties the
  // calls file between cases, and SCOPED_TRACE names the failing case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto settings = Create(c.session);
    c.apply(*settings);
    EXPECT_EQ(TakeCalls(), c.calls);
    EXPECT_EQ(settings->log, Lines{c.log});
  }
}

// The kind is checked with dynamic_cast, and the description must name the reason. Sway with
// DISPLAY=:0 must come out skipped, not x11, and KDE on Wayland with no display names still comes
// out kde. So the desktop name and session type decide before an X display does.
TEST_F(DesktopPointerSettingsTest, TheDesktopIsChosenByNameThenBySession) {
  struct Case {
    PointerSession session;
    std::string kind;  // the class chosen
    std::string says;  // part of the description
  };
  const Case cases[] = {
      {Session("GNOME", "x11", "", ":0"), "gnome", "XDG_CURRENT_DESKTOP=GNOME"},
      {Session("Budgie:GNOME", "wayland", "wayland-0", ""), "gnome", "gsettings"},
      {Session("KDE", "wayland", "wayland-0", ":1"), "kde", "per-device Wayland"},
      {Session("KDE", "wayland", "", ""), "kde", "XDG_SESSION_TYPE=wayland"},
      {Session("KDE", "x11", "", ":0"), "kde", "X11 mouse settings"},
      {Session("X-Cinnamon", "x11", "", ":0"), "x11", "the X server's pointers (DISPLAY=:0"},
      {Session("", "", "", ":0"), "x11", "the X server's pointers"},
      // XWayland's pointers are stand-ins: setting them changes nothing.
      {Session("sway", "wayland", "wayland-1", ":0"), "skipped", "Wayland desktop whose settings are unknown"},
      {Session("", "tty", "", ""), "skipped", "no desktop session"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session.currentDesktop + " " + c.session.sessionType + " " + c.session.display);
    std::string description;
    const auto settings = CreatePointerSettings(c.session, kMouse, kPointerCommandTimeout, &description);
    // The four casts are tried in turn; "?" means none matched, which fails the kind check.
    const std::string kind = dynamic_cast<GnomePointerSettings*>(settings.get())     ? "gnome"
                             : dynamic_cast<KdePointerSettings*>(settings.get())     ? "kde"
                             : dynamic_cast<X11PointerSettings*>(settings.get())     ? "x11"
                             : dynamic_cast<SkippedPointerSettings*>(settings.get()) ? "skipped"
                                                                                     : "?";
    EXPECT_EQ(kind, c.kind);
    EXPECT_TRUE(description.starts_with("pointer settings: ")) << description;
    EXPECT_NE(description.find(c.says), std::string::npos) << description;
  }
}

TEST_F(DesktopPointerSettingsTest, AToolThatIsMissingOrFailsIsLoggedAndTheOtherSettingsGoOn) {
  const PointerSession gnome = Session("GNOME", "wayland", "wayland-0", "");
  {
    // No stub exists yet, so PATH holds no gsettings. Both settings are still attempted, and each
    // logs its own not-found line.
    const auto settings = Create(gnome);
    settings->SetAcceleration(6, 10, 1);
    settings->SetSpeed(10);
    EXPECT_EQ(settings->log, (Lines{"pointer acceleration: not set (gsettings not found)",
                                    "pointer speed: not set (gsettings not found)"}));
  }
  {
    // The stub writes to stderr and exits 1. The expected line carries the exit status and the
    // stderr text, without echo's trailing newline.
    Stub("gsettings", "echo 'No such schema \"org.gnome.desktop.peripherals.mouse\"' >&2; exit 1");
    const auto settings = Create(gnome);
    settings->SetSpeed(10);
    EXPECT_EQ(settings->log, Lines{"pointer speed: not set (gsettings exited with status 1: No such schema "
                                   "\"org.gnome.desktop.peripherals.mouse\")"});
    // Clears the recorded call, so the next block's check of the calls list starts empty.
    TakeCalls();
  }
  {
    // Only dbus-send is present, so neither kwriteconfig version is found. The empty calls list
    // shows that dbus-send was not run for writes that never happened.
    Stub("dbus-send");
    auto kde = Kde(true);
    kde.SetAcceleration(6, 10, 1);
    kde.SetWheelScrollLines(3);
    EXPECT_EQ(kde.log, (Lines{"pointer acceleration: not set (kwriteconfig6 and kwriteconfig5 not found)",
                              "wheel scroll lines: not set (kwriteconfig6 and kwriteconfig5 not found)"}));
    EXPECT_TRUE(TakeCalls().empty()) << "the desktop was told of a change that was not made";
  }
  {
    // Plasma 5 has only the older tool.
    Stub("kwriteconfig5");
    // Removing dbus-send leaves the kwriteconfig5 write in place. The log line then gains the
    // reason Plasma was not told.
    std::filesystem::remove(dir_ / "bin/dbus-send");
    auto kde = Kde(false);
    kde.SetSpeed(10);
    // Speed 10 is the middle of the scale, so it is written as 0.000 through the older tool.
    EXPECT_EQ(TakeCalls(), (std::vector<Args>{Kwriteconfig("kcminputrc", {"Mouse"}, "XLbInptPointerAcceleration",
                                                           "0.000", "kwriteconfig5")}));
    EXPECT_EQ(kde.log, Lines{"pointer speed: 0.000 (Plasma, kcminputrc); Plasma was not told of the change: "
                             "dbus-send not found"});
  }
}

TEST_F(DesktopPointerSettingsTest, PlasmaOnWaylandWithoutTheMouseSkipsItsPointerSettings) {
  Stub("kwriteconfig6");
  Stub("dbus-send");
  // Only the keyboard part (rel 0) and the other vendor's mouse are left, so no pointer device of
  // the mouse is found. Nothing is written, not even the notice, and the log names the sysfs
  // folder that was searched.
  std::filesystem::remove_all(dir_ / "sys/class/input/input3");
  std::filesystem::remove_all(dir_ / "sys/class/input/input12");
  auto kde = Kde(true);
  kde.SetSpeed(12);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(kde.log, Lines{"pointer speed: skipped (the mouse's pointer device is not in " + dir_ / "sys" +
                           "/class/input; is it plugged in?)"});
}

TEST_F(DesktopPointerSettingsTest, PlasmaOnWaylandSetsTheDevicesOfTheMouseItIsGiven) {
  Stub("kwriteconfig6");
  Stub("dbus-send");
  // Given the other mouse's ids, only input5 matches. Its group uses 0x046D and 0xC077 in decimal:
  // 1133 and 49271.
  auto kde = Kde(true, nullptr, UsbId{0x046D, 0xC077});
  kde.SetSpeed(10);
  EXPECT_EQ(TakeCalls(),
            (std::vector<Args>{Kwriteconfig("kcminputrc", {"Libinput", "1133", "49271", "Logitech USB Optical Mouse"},
                                            "PointerAcceleration", "0.000"),
                               kNotify}));
}

TEST_F(DesktopPointerSettingsTest, PlasmaOnX11AppliesThePointerSettingsNowAsWell) {
  Stub("kwriteconfig6");
  Stub("dbus-send");
  // The live object is a SkippedPointerSettings logging "live". Each pointer setting's Plasma line
  // is followed by the live object's line, while wheel scroll lines get no live line.
  auto kde = Kde(false, std::make_unique<SkippedPointerSettings>("live"));
  kde.SetAcceleration(6, 10, 1);
  kde.SetSpeed(10);
  kde.SetWheelScrollLines(3);
  EXPECT_EQ(kde.log, (Lines{"pointer acceleration: adaptive (Plasma, kcminputrc)",
                            "pointer acceleration: skipped (live)", "pointer speed: 0.000 (Plasma, kcminputrc)",
                            "pointer speed: skipped (live)", "wheel scroll lines: 3 (Plasma, kdeglobals)"}));
}

TEST_F(DesktopPointerSettingsTest, AToolThatHangsIsKilledAndTheNextSettingStillRuns) {
  // exec turns the stub's own process into the sleep, so the process killed on timeout is the one
  // that hangs. With 200ms per call, both settings are killed and logged in turn.
  Stub("gsettings", "exec /bin/sleep 30");
  const auto settings = Create(Session("GNOME", "x11", "", ":0"), 200ms);
  settings->SetAcceleration(0, 0, 0);
  settings->SetSpeed(20);
  EXPECT_EQ(settings->log, (Lines{"pointer acceleration: not set (gsettings did not finish in time and was killed)",
                                  "pointer speed: not set (gsettings did not finish in time and was killed)"}));
}

// Speeds 1..20 map onto -1..1 with 10 at 0. Below 10 the step is 1/9: 5 gives (5-10)/9 = -0.556,
// and 9 gives -0.111. Above 10 the step is 1/10: 11 gives 0.100, and 20 gives 1.000. 0 and 25 are
// clamped to the ends.
TEST(PointerSpeedTest, TheMiddleIsLibinputsDefaultAndTheEndsItsLimits) {
  const std::pair<int, std::string> cases[] = {
      {1, "-1.000"}, {5, "-0.556"}, {9, "-0.111"}, {10, "0.000"},
      {11, "0.100"}, {20, "1.000"}, {0, "-1.000"}, {25, "1.000"},
  };
  for (const auto& [speed, text] : cases) EXPECT_EQ(LibinputSpeedText(speed), text) << speed;
}

}  // namespace
}  // namespace orbeko
