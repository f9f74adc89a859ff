// orbeko-ctl with the emulated mouse, run as a user would run them (the real hidraw path runs against the
// mouse's umockdev testbed, in tests/umockdev).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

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
  std::map<std::string, std::string> Env() const { return {{"XDG_DATA_HOME", data_.path()}}; }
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

TEST_F(DeviceCommandsTest, UsageErrors) {
  EXPECT_EQ(Ctl({"--emulate", "list", "extra"}, Env()).status, 2);
  EXPECT_EQ(Ctl({"--emulate", "version", "extra"}, Env()).status, 2);
}

}  // namespace
}  // namespace orbeko
