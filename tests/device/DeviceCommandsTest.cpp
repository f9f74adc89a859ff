// orbeko-ctl list and version, run as a user would run them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "device/CUSBDriver.h"
#include "device/EmulatedMouse.h"
#include "device/HidFixtures.h"

extern char** environ;

namespace orbeko {
namespace {

struct CtlResult {
  int status;
  std::string out;
  std::string err;
};

// Runs orbeko-ctl with `args`; `env` adds to (or, with an empty value, removes from) the environment.
CtlResult Ctl(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
  test::TempDir io;
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!env.count(name) && name != "LD_PRELOAD") envStrings.push_back(entry);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) envStrings.push_back(name + "=" + value);
  }
  std::vector<std::string> argStrings{ORBEKO_CTL};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string outPath = io / "out";
  const std::string errPath = io / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, ORBEKO_CTL, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start orbeko-ctl";
    return {-1, "", ""};
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFile(outPath), test::ReadFile(errPath)};
}

class DeviceCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(data_ / "ORBEKO/7316");
    test::WriteFile(data_ / "ORBEKO/7316/DeviceModel.ini", "[Orbeko]\nDeviceModel=K41\n");
  }
  std::map<std::string, std::string> Env(const test::HidrawTree* tree = nullptr) const {
    std::map<std::string, std::string> env{{"XDG_DATA_HOME", data_.path()}};
    if (tree) {
      env["ORBEKO_SYSFS_ROOT"] = tree->sysfsRoot();
      env["ORBEKO_DEV_ROOT"] = tree->devRoot();
    }
    return env;
  }
  test::TempDir data_;
};

TEST_F(DeviceCommandsTest, VersionOfTheEmulatedMouseWithTrace) {
  const CtlResult r = Ctl({"--emulate", "--trace-hid", "version"}, Env());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "V 0.1.5\n");
  std::string zeros;
  for (int i = 0; i < 29; ++i) zeros += " 00";
  EXPECT_EQ(r.err, "hid set-feature 06 80 00 00" + zeros + "\nhid get-feature 06 80 01 05" + zeros + "\n");
}

TEST_F(DeviceCommandsTest, ListOnAFixtureTree) {
  test::HidrawTree tree;
  const auto vendor = EmulatedMouse::VendorReportDescriptor(0x06, 32);
  tree.Add(0, CUSBDriver::kVendorId, CUSBDriver::kProductId, test::LoadHidFixture("boot-mouse-hid111.hex"));
  tree.Add(1, CUSBDriver::kVendorId, CUSBDriver::kProductId, vendor, test::HidrawTree::Node::kReadOnly);
  tree.Add(2, 0x046D, 0xC077, test::LoadHidFixture("pixart-optical-mouse-093a-2510.hex"));
  tree.Add(3, CUSBDriver::kVendorId, CUSBDriver::kProductId, vendor);
  tree.Add(4, CUSBDriver::kVendorId, CUSBDriver::kProductId, EmulatedMouse::VendorReportDescriptor(0x07, 8));
  const CtlResult r = Ctl({"list"}, Env(&tree));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string dev = tree.devRoot();
  auto row = [](const std::string& path, const char* id, const char* length, const char* note) {
    char line[512];
    std::snprintf(line, sizeof line, "%-24s %-9s %-13s %s\n", path.c_str(), id, length, note);
    return std::string(line);
  };
  EXPECT_EQ(
      r.out,
      row("PATH", "REPORT ID", "REPORT LENGTH", "NOTE") + row(dev + "/hidraw0", "-", "-", "no vendor channel") +
          row(dev + "/hidraw1", "6", "33", ("cannot open " + dev + "/hidraw1 for writing: Is a directory").c_str()) +
          row(dev + "/hidraw3", "6", "33", "opened") + row(dev + "/hidraw4", "7", "9", ""));
}

TEST_F(DeviceCommandsTest, NoMouse) {
  test::HidrawTree tree;
  tree.Add(0, 0x046D, 0xC077, test::LoadHidFixture("pixart-optical-mouse-093a-2510.hex"));
  for (const char* command : {"list", "version"}) {
    const CtlResult r = Ctl({command}, Env(&tree));
    EXPECT_EQ(r.status, 1) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.err, "orbeko-ctl: no Orbeko mouse (3a5c:7316) found\n") << command;
  }
  // The real sysfs of a build machine has no such mouse either, or not one this test may open.
  const CtlResult real = Ctl({"list"}, Env());
  EXPECT_TRUE(real.status == 0 || real.status == 1);
}

TEST_F(DeviceCommandsTest, ANodeThatWillNotOpenIsExplained) {
  test::HidrawTree tree;
  tree.Add(0, CUSBDriver::kVendorId, CUSBDriver::kProductId, EmulatedMouse::VendorReportDescriptor(0x06, 32),
           test::HidrawTree::Node::kMissing);
  const std::string reason = "cannot open " + tree.devRoot() + "/hidraw0 for reading: No such file or directory";
  const CtlResult list = Ctl({"list"}, Env(&tree));
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.out.find(reason + "\n"), std::string::npos) << list.out;
  EXPECT_EQ(list.err, "orbeko-ctl: no Orbeko mouse (3a5c:7316) found\n");
  // Without a table, the reason goes with the notice; the access hint is only for a refused access.
  const CtlResult version = Ctl({"version"}, Env(&tree));
  EXPECT_EQ(version.status, 1);
  EXPECT_EQ(version.err, "orbeko-ctl: no Orbeko mouse (3a5c:7316) found\norbeko-ctl: " + reason + "\n");
}

TEST_F(DeviceCommandsTest, VersionThroughHidraw) {
  test::HidrawTree tree("fakedev");
  const std::string node =
      tree.Add(0, CUSBDriver::kVendorId, CUSBDriver::kProductId, EmulatedMouse::VendorReportDescriptor(0x06, 32));
  auto env = Env(&tree);
  env["LD_PRELOAD"] = ORBEKO_FAKE_HIDRAW;
  env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
  test::WriteFile(node + ".reply", std::string("\x80\x00\x07", 3));
  CtlResult r = Ctl({"version"}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "V 0.0.7\n");
  // A failing query reads "Unknown".
  std::filesystem::remove(node + ".reply");
  r = Ctl({"version"}, env);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Unknown\n");
}

TEST_F(DeviceCommandsTest, UsageErrors) {
  EXPECT_EQ(Ctl({"--emulate", "list", "extra"}, Env()).status, 2);
  EXPECT_EQ(Ctl({"--emulate", "version", "extra"}, Env()).status, 2);
}

}  // namespace
}  // namespace orbeko
