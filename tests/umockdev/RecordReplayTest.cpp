// A user's record of the mouse (README, "Recording your mouse") replays as a test: umockdev-run builds the
// recorded devices and answers the vendor node's ioctls from the recorded ones, and orbeko-ctl runs on that
// as on the mouse. The checked-in record in tests/fixtures/umockdev was made from the testbed by
// TheTestbedRecordsAndItsRecordReplays; with ORBEKO_UPDATE_FIXTURES=1 that test writes it anew.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/MouseTestbed.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

const std::string kFixtures = std::string(ORBEKO_FIXTURES) + "/umockdev";

using Outcome = test::ProgramRun;

// Runs `args` (looked up in PATH) with the test's environment and its own data folder. Outside the testbed
// the preload library and the testbed's folder are left out, as for a user's shell.
Outcome Spawn(const std::vector<std::string>& args, const std::string& dataHome, bool inTestbed) {
  std::map<std::string, std::string> env{{"XDG_DATA_HOME", dataHome}};
  if (!inTestbed) env.insert({{"LD_PRELOAD", ""}, {"UMOCKDEV_DIR", ""}});
  return test::RunProgram(args, env);
}

// The vendor node a record's ioctls belong to: its "@DEV /dev/hidrawN" line.
std::string RecordedNode(const std::string& ioctlRecord) {
  std::istringstream in(ioctlRecord);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("@DEV ", 0) == 0) return line.substr(5);
  }
  return {};
}

// The README's replay: `umockdev-run --device mouse.umockdev --ioctl /dev/hidrawN=mouse.ioctl -- orbeko-ctl ...`.
Outcome Replay(const std::string& folder, const std::vector<std::string>& ctlArgs, const std::string& dataHome,
               bool withIoctls = true) {
  std::vector<std::string> args{"umockdev-run", "--device", folder + "/mouse.umockdev"};
  if (withIoctls) {
    const std::string node = RecordedNode(test::ReadFile(folder + "/mouse.ioctl"));
    EXPECT_NE(node, "");
    args.insert(args.end(), {"--ioctl", node + "=" + folder + "/mouse.ioctl"});
  }
  args.insert(args.end(), {"--", ORBEKO_CTL});
  args.insert(args.end(), ctlArgs.begin(), ctlArgs.end());
  return Spawn(args, dataHome, false);
}

std::string Hex(const std::vector<std::uint8_t>& bytes, const char* separator = "", bool upper = true) {
  std::string text;
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) text += separator;
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0xF];
  }
  return text;
}

// The feature reports of an ioctl record as --trace-hid prints them. umockdev keeps the report after the
// call: what was sent for a set, the answer for a get.
std::string TraceOfRecord(const std::string& ioctlRecord) {
  std::istringstream in(ioctlRecord);
  std::string line;
  std::string trace;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, hex;
    long result = 0;
    if (!(fields >> name >> result >> hex)) continue;
    name = name.substr(0, name.find('('));
    const char* kind = name == "HIDIOCSFEATURE" ? "set-feature" : name == "HIDIOCGFEATURE" ? "get-feature" : nullptr;
    if (!kind) continue;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
      bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    trace += std::string("hid ") + kind + " " + Hex(bytes, " ", false) + (result < 0 ? " failed" : "") + "\n";
  }
  return trace;
}

// What `umockdev-record --ioctl NODE=FILE -- orbeko-ctl ...` writes for the feature reports the vendor node
// took, line for line as umockdev writes its ioctl tree: the name, with "(0)" when the report's size is not
// the 32 bytes umockdev's table gives these ioctls, the result, the argument's bytes after the call; a
// transfer equal to one before it is kept once. umockdev-record cannot record ioctls inside a testbed (it
// runs the program in a sandbox of its own, which hides the testbed), so the testbed's own record of what
// its node took is written in that form.
std::string IoctlRecord(const std::string& node, const std::vector<EmulatedTransfer>& transfers,
                        const std::string& command) {
  std::string record = "# " + command +
                       " on the mouse's umockdev testbed (tests/umockdev/RecordReplayTest.cpp,"
                       " ORBEKO_UPDATE_FIXTURES=1)\n@DEV " +
                       node + "\n";
  std::set<std::string> seen;
  for (const EmulatedTransfer& t : transfers) {
    // Output reports are write()s, which an ioctl record does not hold.
    if (t.kind == EmulatedTransfer::kOutput) continue;
    std::string name = t.kind == EmulatedTransfer::kSetFeature ? "HIDIOCSFEATURE" : "HIDIOCGFEATURE";
    if (t.report.size() != 32) name += "(0)";
    if (!seen.insert(name + " " + Hex(t.report)).second) continue;
    record += name + " " + (t.ok ? std::to_string(t.report.size()) : "-1") + " " + Hex(t.report) + "\n";
  }
  return record;
}

TEST(RecordReplayTest, ACheckedInRecordReplays) {
  test::TempDir data;
  const Outcome list = Replay(kFixtures, {"list"}, data.path());
  EXPECT_EQ(list.status, 0) << list.err;
  auto row = [](const char* path, const char* id, const char* length, const char* note) {
    char line[256];
    std::snprintf(line, sizeof line, "%-24s %-9s %-13s %s\n", path, id, length, note);
    return std::string(line);
  };
  EXPECT_EQ(list.out,
            row("PATH", "REPORT ID", "REPORT LENGTH", "NOTE") + row("/dev/hidraw0", "-", "-", "no vendor channel") +
                row("/dev/hidraw1", "-", "-", "no vendor channel") + row("/dev/hidraw2", "6", "33", "opened"));

  // The version comes from the recorded answer, and the program sent what the record says it sent.
  const std::string ioctls = test::ReadFile(kFixtures + "/mouse.ioctl");
  const Outcome version = Replay(kFixtures, {"--trace-hid", "version"}, data.path());
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "V 0.1.5\n");
  EXPECT_EQ(test::TraceLines(version.err), TraceOfRecord(ioctls));
  EXPECT_NE(test::TraceLines(version.err), "");

  // Without the ioctls the devices are there but the node does not answer.
  const Outcome unanswered = Replay(kFixtures, {"version"}, data.path(), false);
  EXPECT_NE(unanswered.status, 0);
  EXPECT_EQ(unanswered.out, "Unknown\n");
}

// Records the testbed as README.md asks a user to record the mouse: its devices (with umockdev-record), and
// the vendor node's ioctls while orbeko-ctl runs `args`, into `folder`. What the command gave on the testbed.
Outcome RecordTestbed(const std::string& folder, const std::string& dataHome, const std::vector<std::string>& args,
                      Outcome* list = nullptr) {
  test::MouseTestbed testbed;
  EXPECT_EQ(testbed.Error(), "");
  if (!testbed.Error().empty()) return {-1, "", ""};
  // umockdev-record reads sysfs through the preload library as any program does, and asks udevadm for the
  // devices' properties.
  std::vector<std::string> record{"umockdev-record"};
  for (int i = 0; i < static_cast<int>(testbed.Description().interfaces.size()); ++i) {
    record.push_back(testbed.Node(i));
  }
  const Outcome devices = Spawn(record, dataHome, true);
  EXPECT_EQ(devices.status, 0) << devices.err;
  const auto descriptor =
      EmulatedMouse::VendorReportDescriptor(EmulatedMouse::kDefaultReportId, EmulatedMouse::kDefaultReportCount);
  EXPECT_NE(devices.out.find("H: report_descriptor=" + Hex(descriptor) + "\n"), std::string::npos) << devices.out;
  EXPECT_NE(devices.out.find("A: idVendor=3a5c\\n\n"), std::string::npos) << devices.out;
  test::WriteFile(folder + "/mouse.umockdev", devices.out);

  if (list) *list = Spawn({ORBEKO_CTL, "list"}, dataHome, true);
  std::vector<std::string> command{ORBEKO_CTL};
  command.insert(command.end(), args.begin(), args.end());
  const Outcome live = Spawn(command, dataHome, true);
  std::string name = "orbeko-ctl";
  for (const auto& a : args) name += a == "--trace-hid" ? "" : " " + a;
  test::WriteFile(folder + "/mouse.ioctl",
                  IoctlRecord(testbed.Node(testbed.VendorIndex()), testbed.Mouse().Transfers(), name));
  return live;
}

TEST(RecordReplayTest, TheTestbedRecordsAndItsRecordReplays) {
  test::TempDir data;
  test::TempDir made;
  Outcome liveList;
  const Outcome live = RecordTestbed(made.path(), data.path(), {"--trace-hid", "version"}, &liveList);
  ASSERT_EQ(live.status, 0) << live.err;

  // Replayed, the record gives what the testbed gave.
  const Outcome list = Replay(made.path(), {"list"}, data.path());
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, liveList.out);
  const Outcome version = Replay(made.path(), {"--trace-hid", "version"}, data.path());
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, live.out);
  EXPECT_EQ(test::TraceLines(version.err), test::TraceLines(live.err));

  if (const char* update = std::getenv("ORBEKO_UPDATE_FIXTURES"); update && std::string(update) == "1") {
    for (const char* name : {"mouse.umockdev", "mouse.ioctl"}) {
      test::WriteFile(kFixtures + "/" + name, test::ReadFile(made / name));
    }
  }
}

TEST(RecordReplayTest, AnApplyRecordReplays) {
  // A user records the command that goes wrong, which may be an apply: its feature reports are answered in
  // the recorded order, and its output reports (write()s, not in an ioctl record) go to the node's file.
  test::TempDir data;
  test::TempDir made;
  const Outcome live = RecordTestbed(made.path(), data.path(), {"--trace-hid", "apply"});
  ASSERT_EQ(live.status, 0) << live.err;
  // The replay starts from a fresh data folder too.
  for (const auto& entry : std::filesystem::directory_iterator(data.path())) std::filesystem::remove_all(entry);

  const Outcome replay = Replay(made.path(), {"--trace-hid", "apply"}, data.path());
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, live.out);
  EXPECT_EQ(test::TraceLines(replay.err), test::TraceLines(live.err));
  EXPECT_NE(test::TraceLines(replay.err).find("hid output "), std::string::npos);
}

}  // namespace
}  // namespace orbeko
