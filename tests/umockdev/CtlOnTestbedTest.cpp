// orbeko-ctl without --emulate, against the mouse as a kernel shows it: the hidraw backend finds the
// interfaces in sysfs, opens /dev/hidrawN and talks through the hidraw ioctls and write().

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/hidraw.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "device/TracingHidBackend.h"
#include "support/MouseTestbed.h"
#include "support/TestSupport.h"

extern char** environ;

namespace orbeko {
namespace {

struct CtlResult {
  int status;
  std::string out;
  std::string err;
};

// Runs orbeko-ctl with its own data folder; it inherits the preload library and the testbed.
CtlResult Ctl(const std::string& dataHome, std::vector<std::string> args) {
  test::TempDir io;
  std::vector<std::string> envStrings{"XDG_DATA_HOME=" + dataHome};
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) envStrings.emplace_back(*e);
  }
  args.insert(args.begin(), ORBEKO_CTL);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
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

// Every file under `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), folder).string()] = test::ReadFile(entry.path().string());
    }
  }
  return files;
}

std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

// The "hid ..." lines of what a program printed, without its other messages.
std::string TraceLines(const std::string& err) {
  std::string lines;
  std::size_t start = 0;
  while (start < err.size()) {
    const std::size_t end = err.find('\n', start);
    const std::string line = err.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
    if (line.rfind("hid ", 0) == 0) lines += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The handler's record of what reached the vendor node, in the trace's own lines.
std::string Received(const EmulatedMouse& mouse) {
  std::string lines;
  for (const EmulatedTransfer& t : mouse.Transfers()) {
    const char* kind = t.kind == EmulatedTransfer::kSetFeature   ? "set-feature"
                       : t.kind == EmulatedTransfer::kGetFeature ? "get-feature"
                                                                 : "output";
    lines += TracingHidBackend::FormatLine(kind, t.report.data(), t.report.size(), t.ok) + "\n";
  }
  return lines;
}

class CtlOnTestbedTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(testbed_.Error(), ""); }

  // The pointer and keyboard nodes stay closed: commands go to the vendor interface alone.
  void ExpectOnlyTheVendorNodeOpened() const {
    for (int i = 0; i < static_cast<int>(testbed_.Description().interfaces.size()); ++i) {
      if (i == testbed_.VendorIndex()) {
        EXPECT_GT(testbed_.Opens(i), 0) << testbed_.Node(i);
      } else {
        EXPECT_EQ(testbed_.Opens(i), 0) << testbed_.Node(i);
      }
    }
  }

  test::MouseTestbed testbed_;
  test::TempDir data_;
};

TEST_F(CtlOnTestbedTest, TheNodesAnswerAsTheKernelDoes) {
  // The test process runs under the preload library too, so it sees the testbed's /dev and /sys.
  const std::string node = testbed_.Node(testbed_.VendorIndex());
  const int fd = ::open(node.c_str(), O_RDWR);
  ASSERT_GE(fd, 0) << node;
  hidraw_devinfo info{};
  ASSERT_EQ(::ioctl(fd, HIDIOCGRAWINFO, &info), 0);
  EXPECT_EQ(info.bustype, 3u);
  EXPECT_EQ(static_cast<std::uint16_t>(info.vendor), EmulatedMouse::kVendorId);
  EXPECT_EQ(static_cast<std::uint16_t>(info.product), EmulatedMouse::kProductId);
  // The open reached the handler (an answered ioctl comes after the handler took the client).
  EXPECT_EQ(testbed_.Opens(testbed_.VendorIndex()), 1);
  int size = 0;
  ASSERT_EQ(::ioctl(fd, HIDIOCGRDESCSIZE, &size), 0);
  hidraw_report_descriptor descriptor{};
  descriptor.size = static_cast<__u32>(size);
  ASSERT_EQ(::ioctl(fd, HIDIOCGRDESC, &descriptor), 0);
  const auto expected =
      EmulatedMouse::VendorReportDescriptor(EmulatedMouse::kDefaultReportId, EmulatedMouse::kDefaultReportCount);
  EXPECT_EQ(std::vector<std::uint8_t>(descriptor.value, descriptor.value + size), expected);
  const std::string sysfs = "/sys/class/hidraw/" + node.substr(node.rfind('/') + 1) + "/device/";
  EXPECT_EQ(test::ReadFile(sysfs + "report_descriptor"), std::string(expected.begin(), expected.end()));
  EXPECT_NE(test::ReadFile(sysfs + "uevent").find("HID_ID=0003:00003A5C:00007316\n"), std::string::npos);

  // The version query: a feature report out, one back, through the emulated mouse's decoder.
  std::uint8_t report[33] = {EmulatedMouse::kDefaultReportId, 0x80};
  EXPECT_EQ(::ioctl(fd, HIDIOCSFEATURE(sizeof report), report), static_cast<int>(sizeof report));
  std::uint8_t reply[33] = {EmulatedMouse::kDefaultReportId};
  EXPECT_EQ(::ioctl(fd, HIDIOCGFEATURE(sizeof reply), reply), static_cast<int>(sizeof reply));
  EXPECT_EQ(reply[1], 0x80);
  EXPECT_EQ(reply[2], 1);
  EXPECT_EQ(reply[3], 5);
  // An output report is taken whole, and a short one is refused.
  EXPECT_EQ(::write(fd, report, sizeof report), static_cast<ssize_t>(sizeof report));
  const ssize_t shortWrite = ::write(fd, report, 8);
  const int shortError = errno;
  EXPECT_EQ(shortWrite, -1);
  EXPECT_EQ(shortError, EPIPE);
  ::close(fd);
}

TEST_F(CtlOnTestbedTest, ListAndVersionFindTheVendorInterface) {
  const CtlResult list = Ctl(data_.path(), {"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  auto row = [](const std::string& path, const char* id, const char* length, const char* note) {
    char line[512];
    std::snprintf(line, sizeof line, "%-24s %-9s %-13s %s\n", path.c_str(), id, length, note);
    return std::string(line);
  };
  EXPECT_EQ(list.out,
            row("PATH", "REPORT ID", "REPORT LENGTH", "NOTE") + row("/dev/hidraw0", "-", "-", "no vendor channel") +
                row("/dev/hidraw1", "-", "-", "no vendor channel") + row("/dev/hidraw2", "6", "33", "opened"));

  const CtlResult version = Ctl(data_.path(), {"--trace-hid", "version"});
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_EQ(version.out, "V 0.1.5\n");
  EXPECT_EQ(Received(testbed_.Mouse()), TraceLines(version.err));
  ExpectOnlyTheVendorNodeOpened();
}

TEST_F(CtlOnTestbedTest, ApplyTracesAsTheEmulatedMouseDoes) {
  // The saved files name the data folder, so both runs use the same one, fresh each time.
  const CtlResult emulated = Ctl(data_.path(), {"--emulate", "--trace-hid", "apply"});
  ASSERT_EQ(emulated.status, 0) << emulated.err;
  EXPECT_EQ(testbed_.Opens(testbed_.VendorIndex()), 0);
  const auto emulatedFiles = Contents(data_.path());
  ASSERT_FALSE(emulatedFiles.empty());
  for (const auto& entry : std::filesystem::directory_iterator(data_.path())) std::filesystem::remove_all(entry);

  const CtlResult real = Ctl(data_.path(), {"--trace-hid", "apply"});
  ASSERT_EQ(real.status, 0) << real.err;
  // The trace, byte for byte; the pointer-settings lines around it differ by design (--emulate leaves the
  // desktop alone).
  EXPECT_EQ(TraceLines(real.err), TraceLines(emulated.err));
  EXPECT_NE(TraceLines(real.err), "");
  EXPECT_EQ(real.out, emulated.out);
  const auto realFiles = Contents(data_.path());
  EXPECT_EQ(Names(realFiles), Names(emulatedFiles));
  for (const auto& [name, bytes] : realFiles) {
    EXPECT_TRUE(emulatedFiles.count(name) && emulatedFiles.at(name) == bytes) << name << " differs";
  }
  // What the node received is what the program says it sent, and the mouse took all of it.
  EXPECT_EQ(Received(testbed_.Mouse()), TraceLines(real.err));
  ExpectOnlyTheVendorNodeOpened();
}

}  // namespace
}  // namespace orbeko
