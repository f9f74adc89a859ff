/*
 * Applies pointer acceleration, pointer speed and wheel-line settings to Plasma by running a
 * kwriteconfig tool once per config entry, then sending the change signal with dbus-send.
 * SetPointer builds the entries: on Wayland one per pointer-moving input device of the mouse found
 * under sysfs, on X11 one [Mouse] entry, after which the live backend also applies the value and
 * its log is merged into ours. Store runs Write and then Notify, and appends one line per setting
 * to log. tool_ remembers which kwriteconfig answered, so only the first write probes for it.
 */
#include "platform/KdePointerSettings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/HexText.h"
#include "platform/ProcessRunner.h"

namespace orbeko {

namespace {

// The range the wheel value is clamped to before it is written.
constexpr int kMinWheelLines = 1;
constexpr int kMaxWheelLines = 30;
// The pointer-motion bit (REL_X) of an input device's relative axes.
constexpr unsigned long kRelX = 1;

// A pointer device as KWin names its settings group.
struct DeviceGroup {
  std::string vendor;   // decimal
  std::string product;  // decimal
  std::string name;
};

// A missing or unreadable file yields "", because getline on a failed stream leaves the line
// empty.
std::string ReadLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The mouse's input devices that move the pointer, from <sysfsRoot>/class/input/input*: its own and the
// twins that carry its ids.
std::vector<DeviceGroup> FindMousePointers(const std::string& sysfsRoot, UsbId mouse) {
  namespace fs = std::filesystem;
  std::vector<fs::path> devices;
  std::error_code ec;
  // Errors end the loop instead of throwing. A missing or unreadable class/input directory just
  // yields no devices.
  for (fs::directory_iterator it(fs::path(sysfsRoot) / "class/input", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with("input")) devices.push_back(it->path());
  }
  // Directory order is unspecified, so sorting keeps the written groups in a stable order. The
  // sort is by text, so input10 comes before input2.
  std::sort(devices.begin(), devices.end());
  std::vector<DeviceGroup> found;
  for (const fs::path& device : devices) {
    // ParseHex's result is compared as an optional. An unreadable id never equals the mouse's id,
    // so the device is skipped.
    if (ParseHex(ReadLine(device / "id/vendor")) != std::uint64_t{mouse.vendor} ||
        ParseHex(ReadLine(device / "id/product")) != std::uint64_t{mouse.product}) {
      continue;
    }
    // The bitmap's last word holds the low bits.
    const std::string rel = ReadLine(device / "capabilities/rel");
    // With no space the whole text is one word. For "0 3" the last word is "3", whose bit 0 is
    // set, so the device is kept. An empty or unparsable text counts as 0 and is skipped.
    const std::size_t last = rel.find_last_of(' ');
    if (!(ParseHex(last == std::string::npos ? rel : rel.substr(last + 1)).value_or(0) & kRelX)) continue;
    // Ids go into the group in decimal, so a vendor of 0x1234 becomes "4660".
    DeviceGroup group{std::to_string(mouse.vendor), std::to_string(mouse.product), ReadLine(device / "name")};
    // Devices are deduplicated by name, since two nodes sharing a name would map to the same group
    // and be written twice.
    if (std::none_of(found.begin(), found.end(), [&](const DeviceGroup& g) { return g.name == group.name; })) {
      found.push_back(std::move(group));
    }
  }
  return found;
}

}  // namespace

KdePointerSettings::KdePointerSettings(Options options) : options_(std::move(options)) {}

// Stops at the first failing entry and returns its failure text; entries written before it stay
// written.
std::string KdePointerSettings::Write(const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    std::vector<std::string> argv{tool_, "--file", e.file};
    for (const std::string& group : e.groups) {
      argv.push_back("--group");
      argv.push_back(group);
    }
    // "--" ends the options, so that a value such as -0.5 is not taken for one.
    argv.insert(argv.end(), {"--key", e.key, "--", e.value});
    ProcessResult run;
    // Probing: the first tool that is found at all is kept for good, even if this run failed. The
    // probe run is also this entry's write.
    if (tool_.empty()) {
      for (const char* tool : {kTool, kOlderTool}) {
        argv[0] = tool;
        run = RunProcess(argv, options_.timeout);
        if (run.outcome != ProcessResult::Outcome::kNotFound) {
          tool_ = tool;
          break;
        }
      }
      // Both tools missing leaves tool_ empty, so the next Write probes again.
      if (tool_.empty()) return std::string(kTool) + " and " + kOlderTool + " not found";
    } else {
      run = RunProcess(argv, options_.timeout);
    }
    if (!run.succeeded()) return run.FailureText(tool_);
  }
  return "";
}

std::string KdePointerSettings::Notify() {
  // KGlobalSettings::notifyChange(SettingsChanged = 3, SETTINGS_MOUSE = 0).
  const ProcessResult run = RunProcess({kNotifyTool, "--session", "--type=signal", "/KGlobalSettings",
                                        "org.kde.KGlobalSettings.notifyChange", "int32:3", "int32:0"},
                                       options_.timeout);
  // Store treats an empty text as the signal having been sent.
  return run.FailureText(kNotifyTool);
}

void KdePointerSettings::SetPointer(const std::string& setting, const std::string& shown, const std::string& waylandKey,
                                    const std::string& waylandValue, const std::string& x11Key,
                                    const std::string& x11Value) {
  std::vector<Entry> entries;
  std::string where = "Plasma, kcminputrc";
  if (options_.wayland) {
    for (const DeviceGroup& d : FindMousePointers(options_.sysfsRoot, options_.mouse)) {
      entries.push_back({"kcminputrc", {"Libinput", d.vendor, d.product, d.name}, waylandKey, waylandValue});
    }
    // No matching device means nothing is written or signalled, and only a skip line is logged.
    if (entries.empty()) {
      log.push_back(setting + ": skipped (the mouse's pointer device is not in " + options_.sysfsRoot +
                    "/class/input; is it plugged in?)");
      return;
    }
    where += ", " + std::to_string(entries.size()) + (entries.size() == 1 ? " device" : " devices");
  } else {
    entries.push_back({"kcminputrc", {"Mouse"}, x11Key, x11Value});
  }
  Store(setting, shown, where, entries);
}

void KdePointerSettings::Store(const std::string& setting, const std::string& shown, const std::string& where,
                               const std::vector<Entry>& entries) {
  // A failed write skips Notify, so Plasma is never told of a half-applied change.
  if (const std::string error = Write(entries); !error.empty()) {
    log.push_back(setting + ": not set (" + error + ")");
    return;
  }
  const std::string told = Notify();
  log.push_back(setting + ": " + shown + " (" + where + ")" +
                (told.empty() ? "" : "; Plasma was not told of the change: " + told));
}

// Moves the live backend's lines into log and clears them there, so the next call does not copy
// them twice. Callers check that live is set.
void KdePointerSettings::TakeLiveLog() {
  log.insert(log.end(), options_.live->log.begin(), options_.live->log.end());
  options_.live->log.clear();
}

void KdePointerSettings::SetAcceleration(int threshold1, int threshold2, int acceleration) {
  const bool enhanced = IsEnhancedPrecision(threshold1, threshold2, acceleration);
  // Adaptive writes profile "2" and flat "false"; flat writes "1" and "true".
  SetPointer("pointer acceleration", enhanced ? "adaptive" : "flat", "PointerAccelerationProfile", enhanced ? "2" : "1",
             "XLbInptAccelProfileFlat", enhanced ? "false" : "true");
  // The live backend runs after the file write, whether that succeeded or not, and its lines
  // follow the file's line in log.
  if (!options_.wayland && options_.live) {
    options_.live->SetAcceleration(threshold1, threshold2, acceleration);
    TakeLiveLog();
  }
}

void KdePointerSettings::SetSpeed(int speed) {
  // The same text serves as both keys' value and as the logged value.
  const std::string value = LibinputSpeedText(speed);
  SetPointer("pointer speed", value, "PointerAcceleration", value, "XLbInptPointerAcceleration", value);
  if (!options_.wayland && options_.live) {
    options_.live->SetSpeed(speed);
    TakeLiveLog();
  }
}

void KdePointerSettings::SetWheelScrollLines(int lines) {
  if (lines == -1) {
    log.push_back("wheel scroll lines: skipped (Plasma has no one-screen-per-notch setting)");
    return;
  }
  // Out-of-range counts are clamped: 50 is written as "30" and 0 as "1".
  const std::string value = std::to_string(std::clamp(lines, kMinWheelLines, kMaxWheelLines));
  Store("wheel scroll lines", value, "Plasma, kdeglobals", {{"kdeglobals", {"KDE"}, "WheelScrollLines", value}});
}

}  // namespace orbeko
