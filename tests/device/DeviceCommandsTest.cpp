// orbeko-ctl with the emulated mouse, run as a user would run them (the real hidraw path runs against the
// mouse's umockdev testbed, in tests/umockdev).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace orbeko {
namespace {

using CtlResult = test::ProgramRun;

// Runs orbeko-ctl with `args`; `env` adds to (or, with an empty value, removes from) the environment.
CtlResult Ctl(std::vector<std::string> args, std::map<std::string, std::string> env) {
  args.insert(args.begin(), ORBEKO_CTL);
  env.insert({"LD_PRELOAD", ""});
  return test::RunProgram(args, env);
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
