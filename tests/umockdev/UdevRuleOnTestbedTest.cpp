// The udev rules we ship, matched against devices as a kernel shows them: `udevadm test` takes its rules
// from the system's folders, so the rules' match keys are evaluated here through libudev, walking the
// parents as udev does. Beside the mouse the testbed holds its input devices and other vendors' devices,
// which the rules must leave alone. The package's and the README's `udevadm trigger` lines must reach every
// device the mouse's rule is about (udevadm itself says which, with --dry-run), or a mouse already plugged
// in keeps root-only nodes until it is plugged in again.

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <libudev.h>
#include <umockdev.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/InputTestbed.h"
#include "support/MouseTestbed.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

const std::string kMouseRule = std::string(ORBEKO_SOURCE_DIR) + "/data/udev/70-orbeko-mouse.rules";
const std::string kUinputRule = std::string(ORBEKO_SOURCE_DIR) + "/data/udev/71-orbeko-uinput.rules";
const std::string kPostinst = std::string(ORBEKO_SOURCE_DIR) + "/packaging/deb/postinst";
const std::string kReadme = std::string(ORBEKO_SOURCE_DIR) + "/README.md";

// One `KEY{attribute}OP"value"` of a rule.
struct RuleKey {
  std::string key;
  std::string attribute;
  std::string op;
  std::string value;
};

struct Rule {
  std::string text;
  std::vector<RuleKey> keys;
};

// The rules of a file: one a line (backslash continues one), comments and blank lines left out.
std::vector<Rule> ReadRules(const std::string& path) {
  std::vector<Rule> rules;
  std::istringstream in(test::ReadFile(path));
  std::string line;
  std::string pending;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\\') {
      pending += line.substr(0, line.size() - 1);
      continue;
    }
    line = pending + line;
    pending.clear();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    Rule rule{line, {}};
    std::size_t i = first;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
      if (i >= line.size()) break;
      RuleKey k;
      while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_')) {
        k.key += line[i++];
      }
      if (i < line.size() && line[i] == '{') {
        const auto close = line.find('}', i);
        k.attribute = line.substr(i + 1, close - i - 1);
        i = close + 1;
      }
      for (const char* op : {"==", "!=", "+=", "-=", ":=", "="}) {
        if (line.compare(i, std::string(op).size(), op) == 0) {
          k.op = op;
          i += k.op.size();
          break;
        }
      }
      if (k.key.empty() || k.op.empty() || i >= line.size() || line[i] != '"') {
        ADD_FAILURE() << path << ": cannot read \"" << line << "\" at " << i;
        return rules;
      }
      const auto close = line.find('"', i + 1);
      k.value = line.substr(i + 1, close - i - 1);
      i = close + 1;
      rule.keys.push_back(std::move(k));
    }
    rules.push_back(std::move(rule));
  }
  return rules;
}

// udev's patterns: shell globs, alternatives split by '|'.
bool Glob(const std::string& pattern, const std::string& value) {
  std::size_t start = 0;
  while (true) {
    const auto bar = pattern.find('|', start);
    const std::string one = pattern.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (fnmatch(one.c_str(), value.c_str(), 0) == 0) return true;
    if (bar == std::string::npos) return false;
    start = bar + 1;
  }
}

bool Compare(const RuleKey& k, const char* actual) {
  // udev leaves out the trailing white space of attribute values.
  std::string value = actual ? actual : "";
  while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
  const bool matches = Glob(k.value, value);
  return k.op == "==" ? matches : !matches;
}

bool IsMatch(const RuleKey& k) {
  return k.op == "==" || k.op == "!=";
}
bool IsParentKey(const std::string& key) {
  return key == "ATTRS" || key == "SUBSYSTEMS" || key == "KERNELS" || key == "DRIVERS";
}

// The value a key of the device itself compares with; false for a key this evaluator does not know.
bool OwnValue(udev_device* device, const std::string& action, const RuleKey& k, const char*& value) {
  if (k.key == "ACTION")
    value = action.c_str();
  else if (k.key == "SUBSYSTEM")
    value = udev_device_get_subsystem(device);
  else if (k.key == "KERNEL")
    value = udev_device_get_sysname(device);
  else if (k.key == "DRIVER")
    value = udev_device_get_driver(device);
  else if (k.key == "DEVPATH")
    value = udev_device_get_devpath(device);
  else if (k.key == "ATTR")
    value = udev_device_get_sysattr_value(device, k.attribute.c_str());
  else if (k.key == "ENV")
    value = udev_device_get_property_value(device, k.attribute.c_str());
  else
    return false;
  return true;
}

const char* ParentValue(udev_device* device, const RuleKey& k) {
  if (k.key == "ATTRS") return udev_device_get_sysattr_value(device, k.attribute.c_str());
  if (k.key == "SUBSYSTEMS") return udev_device_get_subsystem(device);
  if (k.key == "KERNELS") return udev_device_get_sysname(device);
  return udev_device_get_driver(device);
}

// Whether `rule` applies to `device` on `action`: every key of the device itself matches, and the keys
// on parents all match at one device of the chain from the device itself up, as udev requires.
bool RuleMatches(const Rule& rule, udev_device* device, const std::string& action) {
  std::vector<const RuleKey*> parentKeys;
  for (const RuleKey& k : rule.keys) {
    if (!IsMatch(k)) continue;
    if (IsParentKey(k.key)) {
      parentKeys.push_back(&k);
      continue;
    }
    const char* value = nullptr;
    if (!OwnValue(device, action, k, value)) {
      ADD_FAILURE() << "the rule test does not know the key " << k.key << " of: " << rule.text;
      return false;
    }
    if (!Compare(k, value)) return false;
  }
  if (parentKeys.empty()) return true;
  for (udev_device* d = device; d; d = udev_device_get_parent(d)) {
    bool all = true;
    for (const RuleKey* k : parentKeys) all = all && Compare(*k, ParentValue(d, *k));
    if (all) return true;
  }
  return false;
}

// One `udevadm trigger` command of a piece of shell, as its words (quotes taken off), from "udevadm" on.
struct Trigger {
  std::string line;
  std::vector<std::string> words;
};

std::vector<Trigger> ReadTriggers(const std::string& script) {
  std::vector<Trigger> triggers;
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    for (std::size_t at = line.find("udevadm trigger"); at != std::string::npos;
         at = line.find("udevadm trigger", at + 1)) {
      Trigger t;
      const std::size_t end = std::min({line.find("&&", at), line.find("||", at), line.find(';', at)});
      t.line = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
      std::string word;
      char quote = 0;
      for (const char c : t.line + " ") {
        if (quote) {
          if (c == quote)
            quote = 0;
          else
            word += c;
        } else if (c == '\'' || c == '"') {
          quote = c;
        } else if (c == ' ') {
          if (!word.empty()) t.words.push_back(word);
          word.clear();
        } else {
          word += c;
        }
      }
      triggers.push_back(std::move(t));
    }
  }
  return triggers;
}

// The devices a `udevadm trigger` command sends its event to: udevadm itself says, with --dry-run (it sends
// nothing) and --verbose (it prints each device's syspath), reading the testbed's sysfs through the preload.
std::set<std::string> Reached(const Trigger& trigger) {
  std::vector<std::string> args = trigger.words;
  args.insert(args.begin() + 2, {"--dry-run", "--verbose"});
  const test::ProgramRun run = test::RunProgram(args);
  EXPECT_EQ(run.status, 0) << trigger.line << ": " << run.err;
  std::set<std::string> reached;
  std::istringstream out(run.out);
  for (std::string syspath; std::getline(out, syspath);) reached.insert(syspath);
  return reached;
}

// The ```sh blocks of the README that re-check devices after the rule is loaded.
std::vector<std::string> ReadmeTriggerBlocks() {
  std::vector<std::string> blocks;
  const std::string readme = test::ReadFile(kReadme);
  std::size_t at = 0;
  while ((at = readme.find("```sh\n", at)) != std::string::npos) {
    const auto end = readme.find("```", at + 6);
    const std::string block = readme.substr(at + 6, end - at - 6);
    if (block.find("udevadm trigger") != std::string::npos) blocks.push_back(block);
    at = end + 3;
  }
  return blocks;
}

// umockdev_testbed_add_devicev wants NULL-ended name/value lists; text attributes end in a newline.
std::string Add(UMockdevTestbed* testbed, const char* subsystem, const std::string& name, const std::string& parent,
                std::vector<std::string> attributes, const std::vector<std::string>& properties) {
  for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
    if (attributes[i] != "dev") attributes[i + 1] += '\n';
  }
  auto list = [](const std::vector<std::string>& items) {
    std::vector<gchar*> out;
    for (const auto& item : items) out.push_back(const_cast<gchar*>(item.c_str()));
    out.push_back(nullptr);
    return out;
  };
  auto a = list(attributes);
  auto p = list(properties);
  gchar* syspath = umockdev_testbed_add_devicev(testbed, subsystem, name.c_str(),
                                                parent.empty() ? nullptr : parent.c_str(), a.data(), p.data());
  std::string result = syspath ? syspath : "";
  g_free(syspath);
  return result;
}

// An input device under a HID device as the kernel makes it, with its event device; their syspaths.
std::vector<std::string> AddInput(UMockdevTestbed* testbed, const std::string& hid, int number, std::uint16_t vendor,
                                  std::uint16_t product) {
  char id[32];
  std::snprintf(id, sizeof id, "3/%x/%x/100", vendor, product);
  const std::string input = Add(testbed, "input", "input/input" + std::to_string(number), hid, {"name", "Other mouse"},
                                {"PRODUCT", id, "NAME", "\"Other mouse\""});
  const std::string event = "event" + std::to_string(number);
  const std::string minor = std::to_string(64 + number);
  return {input, Add(testbed, "input", event, input, {"dev", "13:" + minor},
                     {"DEVNAME", "/dev/input/" + event, "MAJOR", "13", "MINOR", minor})};
}

// Other vendors' mice plugged in beside ours, one with our vendor id and another product id, and one with
// the two ids swapped (the flashing mode's 04d9:5d61 belongs to the chip's vendor). None of them may be
// given to the user.
test::TestbedDescription WithOtherDevices() {
  struct Other {
    std::uint16_t vendor, product;
    const char* usbPath;
    const char* usbName;
  };
  static constexpr Other kOthers[] = {
      {0x046d, 0xc52b, "pci0000:00/0000:00:14.0/usb1/1-3", "1-3"},
      {0x3a5c, 0x7317, "pci0000:00/0000:00:14.0/usb1/1-4", "1-4"},
      {0x04d9, 0x5d61, "pci0000:00/0000:00:14.0/usb1/1-5", "1-5"},
      {0x7316, 0x3a5c, "pci0000:00/0000:00:14.0/usb1/1-6", "1-6"},
  };
  test::TestbedDescription description;
  int n = 0;
  for (const Other& o : kOthers) {
    test::TestbedDevice device;
    device.vendorId = o.vendor;
    device.productId = o.product;
    device.manufacturer = "Other";
    device.product = "Other mouse";
    device.usbPath = o.usbPath;
    device.usbName = o.usbName;
    device.hidSequence = 0x10 + n;
    device.interfaces = {{0, 1, 2, 10 + n, 0}};
    description.others.push_back(device);
    ++n;
  }
  return description;
}

class UdevRuleOnTestbedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testbed_.Error(), "");
    ASSERT_EQ(input_.Error(), "");
    const int mouseRows = static_cast<int>(testbed_.Description().interfaces.size());
    for (int i = 0; i < mouseRows; ++i) mouseHidraw_.insert(testbed_.HidrawSyspath(i));
    // The input devices: the mouse's pointer and keyboard, and another vendor's mouse. Of the mouse's, the
    // event devices are the rule's; the input devices above them are not.
    for (int i = 0; i < static_cast<int>(test::kDefaultInputDevices.size()); ++i) {
      const auto& row = test::kDefaultInputDevices[i];
      const std::string event = input_.InputSyspath(i) + "/event" + std::to_string(row.event);
      (row.hidIndex >= 0 ? mouseEvents_ : otherDevices_).insert(event);
      (row.hidIndex >= 0 ? mouseInputs_ : otherDevices_).insert(input_.InputSyspath(i));
    }
    // The other devices' hidraw nodes, and an input device under each.
    UMockdevTestbed* raw = testbed_.Raw();
    const auto& others = testbed_.Description().others;
    for (int i = 0; i < static_cast<int>(others.size()); ++i) {
      const int row = mouseRows + i;
      otherDevices_.insert(testbed_.HidrawSyspath(row));
      for (const auto& p : AddInput(raw, testbed_.HidSyspath(row), 20 + i, others[i].vendorId, others[i].productId)) {
        ASSERT_FALSE(p.empty());
        otherDevices_.insert(p);
      }
    }
    // /dev/uinput has no device in the input testbed; the uinput rule needs one, and another misc device.
    uinput_ = Add(raw, "misc", "virtual/misc/uinput", "", {"dev", "10:223"}, {"DEVNAME", "/dev/uinput"});
    otherMisc_ = Add(raw, "misc", "virtual/misc/fuse", "", {"dev", "10:229"}, {"DEVNAME", "/dev/fuse"});
    ASSERT_FALSE(uinput_.empty());
    ASSERT_FALSE(otherMisc_.empty());
  }

  // Every device of the testbed, by syspath.
  std::map<std::string, std::shared_ptr<udev_device>> Devices() const {
    std::map<std::string, std::shared_ptr<udev_device>> devices;
    udev_enumerate* e = udev_enumerate_new(udev_.get());
    udev_enumerate_scan_devices(e);
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(e); entry; entry = udev_list_entry_get_next(entry)) {
      const char* syspath = udev_list_entry_get_name(entry);
      devices[syspath] = {udev_device_new_from_syspath(udev_.get(), syspath), udev_device_unref};
    }
    udev_enumerate_unref(e);
    return devices;
  }

  // The devices a rule applies to on `action`.
  std::set<std::string> Matched(const Rule& rule, const std::string& action) const {
    std::set<std::string> matched;
    for (const auto& [syspath, device] : Devices()) {
      if (RuleMatches(rule, device.get(), action)) matched.insert(syspath);
    }
    return matched;
  }

  test::MouseTestbed testbed_{WithOtherDevices()};
  test::InputTestbed input_{testbed_};
  std::unique_ptr<udev, decltype(&udev_unref)> udev_{udev_new(), udev_unref};
  std::set<std::string> mouseHidraw_, mouseEvents_, mouseInputs_, otherDevices_;
  std::string uinput_, otherMisc_;
};

TEST_F(UdevRuleOnTestbedTest, TheTestbedShowsWhatTheRulesAreAbout) {
  // The evaluator sees the devices through libudev and finds the ids on the USB device above them.
  const auto devices = Devices();
  ASSERT_EQ(devices.count(*mouseEvents_.begin()), 1u);
  udev_device* usb =
      udev_device_get_parent_with_subsystem_devtype(devices.at(*mouseEvents_.begin()).get(), "usb", "usb_device");
  ASSERT_NE(usb, nullptr);
  EXPECT_STREQ(udev_device_get_sysattr_value(usb, "idVendor"), "3a5c");
  for (const auto& set : {mouseHidraw_, mouseEvents_, mouseInputs_, otherDevices_}) {
    for (const auto& p : set) EXPECT_EQ(devices.count(p), 1u) << p;
  }
}

// What a rule line sets: its subsystem, whether it gives the seat's user access, what it asks of systemd.
struct RuleEffect {
  std::string subsystem;
  bool uaccess = false;
  bool systemdTag = false;
  std::string userWants;
};

RuleEffect EffectOf(const Rule& rule) {
  RuleEffect e;
  for (const auto& k : rule.keys) {
    if (k.key == "SUBSYSTEM" && k.op == "==") e.subsystem = k.value;
    if (k.key == "TAG" && k.op == "+=" && k.value == "uaccess") e.uaccess = true;
    if (k.key == "TAG" && k.op == "+=" && k.value == "systemd") e.systemdTag = true;
    if (k.key == "ENV" && k.attribute == "SYSTEMD_USER_WANTS" && k.op == "+=") e.userWants = k.value;
  }
  return e;
}

TEST_F(UdevRuleOnTestbedTest, TheMouseRuleGivesTheMouseNodesAndNothingElse) {
  const auto rules = ReadRules(kMouseRule);
  ASSERT_EQ(rules.size(), 3u);
  const auto devices = Devices();
  udev_device* usb =
      udev_device_get_parent_with_subsystem_devtype(devices.at(*mouseEvents_.begin()).get(), "usb", "usb_device");
  ASSERT_NE(usb, nullptr);
  const std::set<std::string> mouseUsb{udev_device_get_syspath(usb)};
  // Each rule by the subsystem it is about, and what it must apply to: on a plug ("add") and on the
  // re-check after installing ("change") alike — systemd takes a device without its tag on a "change"
  // for one that went away.
  std::set<std::string> all;
  for (const Rule& rule : rules) {
    const RuleEffect e = EffectOf(rule);
    const std::set<std::string>* expected = nullptr;
    if (e.subsystem == "hidraw") expected = &mouseHidraw_;
    if (e.subsystem == "input") expected = &mouseEvents_;
    if (e.subsystem == "usb") expected = &mouseUsb;
    ASSERT_NE(expected, nullptr) << rule.text;
    if (e.subsystem == "usb") {
      // The plug's start: one request for the user's unit per mouse, from its USB device alone.
      EXPECT_TRUE(e.systemdTag) << rule.text;
      EXPECT_EQ(e.userWants, "orbeko-driver.service") << rule.text;
      EXPECT_FALSE(e.uaccess) << rule.text;
    } else {
      EXPECT_TRUE(e.uaccess) << rule.text;
      all.insert(expected->begin(), expected->end());
    }
    for (const char* action : {"add", "change"}) {
      EXPECT_EQ(Matched(rule, action), *expected) << action << ": " << rule.text;
    }
  }
  // Both the hidraw nodes and the event nodes are covered.
  EXPECT_EQ(all.size(), mouseHidraw_.size() + mouseEvents_.size());
}

TEST_F(UdevRuleOnTestbedTest, TheUinputRuleGivesUinputAlone) {
  const auto rules = ReadRules(kUinputRule);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(Matched(rules[0], "add"), std::set<std::string>{uinput_});
}

TEST_F(UdevRuleOnTestbedTest, EveryInstallStepReChecksEveryDeviceTheRuleIsAbout) {
  // The package's postinst and each README block that loads the rule by hand: together their trigger
  // lines must send a "change" to every device the rule gives access to, and the rule must apply on it.
  std::vector<std::pair<std::string, std::string>> steps{{"postinst", test::ReadFile(kPostinst)}};
  const auto blocks = ReadmeTriggerBlocks();
  ASSERT_GE(blocks.size(), 2u) << "README: the From source steps and the access section";
  for (const auto& b : blocks) steps.emplace_back("README block:\n" + b, b);

  // The access the seat's user needs at once; the plug's start needs a plug anyway.
  const auto rules = ReadRules(kMouseRule);
  std::set<std::string> ruled;
  for (const Rule& rule : rules) {
    if (!EffectOf(rule).uaccess) continue;
    for (const auto& p : Matched(rule, "change")) ruled.insert(p);
  }
  ASSERT_FALSE(ruled.empty());
  for (const auto& [name, script] : steps) {
    const auto triggers = ReadTriggers(script);
    ASSERT_FALSE(triggers.empty()) << name;
    std::set<std::string> reached;
    for (const Trigger& t : triggers) {
      ASSERT_GE(t.words.size(), 2u);
      ASSERT_EQ(t.words[1], "trigger");
      // "change" is udevadm's default; an "add" would replay the plug to every program listening.
      for (const auto& w : t.words) EXPECT_TRUE(w.rfind("--action=", 0) != 0 || w == "--action=change") << t.line;
      const auto devices = Reached(t);
      reached.insert(devices.begin(), devices.end());
    }
    for (const auto& p : ruled) EXPECT_EQ(reached.count(p), 1u) << name << "\nleaves out " << p;
  }
}

}  // namespace
}  // namespace orbeko
