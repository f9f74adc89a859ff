// Firmware downloads against a local https server, the start-up hand-off to the flashing tool, and
// `orbeko-ctl firmware check`. No outside network is touched.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>

#include <sys/wait.h>
#include <thread>

#include <cstdio>
#include <filesystem>

#include "cli/CtlRunner.h"
#include "config/FirmwareManifest.h"
#include "platform/Download.h"
#include "platform/Shell.h"
#include "platform/Sleeper.h"
#include "support/FirmwareHandOff.h"
#include "support/LocalHttpsServer.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::LocalHttpsServer;

std::size_t AppendToString(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// What a client that follows redirects to any scheme receives: the body, or "" on failure.
std::string FetchFollowingAnyRedirect(const std::string& url, const std::string& caFile) {
  std::string body;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToString);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return code == CURLE_OK ? body : std::string();
}

TEST(FirmwareDownload, OnlyVerifiedHttpsWithinItsLimitsReachesTheFile) {
  LocalHttpsServer server;
  // The plain-http side serves the image too: a downloader that took http would succeed, not fail to connect.
  LocalHttpsServer plain(LocalHttpsServer::Scheme::kPlainHttp);
  const std::string image(3000, 'F');
  server.Serve("/fw.bin", {200, image, 0, {}});
  plain.Serve("/fw.bin", {200, image, 0, {}});
  server.Serve("/to-https", {302, "", 0, server.Url("/fw.bin")});
  server.Serve("/to-http", {302, "", 0, plain.Url("/fw.bin")});
  server.Serve("/slow", {200, image, 1500, {}});
  ASSERT_EQ(FetchFollowingAnyRedirect(server.Url("/to-http"), server.caFile()), image) << "the http target is not live";
  const std::string sha = Sha256Hex(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());

  struct Case {
    const char* name;
    std::string url;
    std::string sha256;
    bool trusted;
    std::size_t maxBytes;
    long timeoutMs;
    bool ok;
  } cases[] = {
      {"https, trusted", server.Url("/fw.bin"), "", true, 1 << 20, 10000, true},
      {"checksum matches", server.Url("/fw.bin"), sha, true, 1 << 20, 10000, true},
      {"redirect to https", server.Url("/to-https"), "", true, 1 << 20, 10000, true},
      {"checksum differs", server.Url("/fw.bin"), std::string(64, '0'), true, 1 << 20, 10000, false},
      {"plain http", plain.Url("/fw.bin"), "", true, 1 << 20, 10000, false},
      {"redirect to plain http", server.Url("/to-http"), "", true, 1 << 20, 10000, false},
      {"certificate not trusted", server.Url("/fw.bin"), "", false, 1 << 20, 10000, false},
      {"larger than the cap", server.Url("/fw.bin"), "", true, 1000, 10000, false},
      {"not found", server.Url("/missing"), "", true, 1 << 20, 10000, false},
      {"slower than the time limit", server.Url("/slow"), "", true, 1 << 20, 500, false},
      {"no scheme", "127.0.0.1/fw.bin", "", true, 1 << 20, 10000, false},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string path = dir / "new_version/OrbekoGameDevice.bin";
    std::filesystem::create_directories(dir / "new_version");
    test::WriteFile(path, "old image");
    DownloadOptions options;
    // An empty file trusts nothing, so the system's store cannot vouch for the test certificate.
    options.caFile = c.trusted ? server.caFile() : (dir / "empty.pem");
    if (!c.trusted) test::WriteFile(options.caFile, "");
    options.maxBytes = c.maxBytes;
    options.timeoutMs = c.timeoutMs;
    const std::size_t plainRequests = plain.requests().size();
    const DownloadResult result = DownloadHttpsToFile(c.url, path, options, c.sha256);
    EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.error;
    EXPECT_EQ(test::ReadFile(path), c.ok ? image : "old image") << c.name;
    if (!c.ok) {
      EXPECT_FALSE(result.error.empty()) << c.name;
    }
    // Nothing half-written is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "new_version"), {}), 1) << c.name;
    // Refused before asking: nothing goes out unencrypted.
    EXPECT_EQ(plain.requests().size(), plainRequests) << c.name;
  }
}

class RecordingSleeper final : public Sleeper {
 public:
  void Sleep(std::uint32_t ms) override {
    slept.push_back(ms);
    if (onSleep) onSleep();
  }
  std::vector<std::uint32_t> slept;
  std::function<void()> onSleep;
};

TEST(FirmwareHandOff, AMouseInFirmwareModeStartsTheToolFromTheCommonFolder) {
  test::TempDir sysfs;
  const auto plug = [&](const std::string& name, const char* vendor, const char* product) {
    const std::string folder = sysfs / ("bus/usb/devices/" + name);
    std::filesystem::create_directories(folder);
    test::WriteFile(folder + "/idVendor", std::string(vendor) + "\n");
    test::WriteFile(folder + "/idProduct", std::string(product) + "\n");
  };
  plug("1-1", "3a5c", "7316");
  std::vector<std::vector<std::string>> started;
  int runResult = 1;
  Shell shell([&](const std::vector<std::string>& argv, const std::string&, std::string* error) {
    started.push_back(argv);
    if (runResult == 0) *error = "No such file or directory";
    return runResult;
  });
  test::RecordingNotifier notifier;
  RecordingSleeper sleeper;
  test::TempDir program;
  const std::string tool = program / "ZarivaZO";
  test::WriteFile(tool, "#!/bin/sh\n");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);

  // Not there at either look: start-up goes on after one 500 ms wait.
  EXPECT_FALSE(HandOffFirmwareModeMouse(sysfs.path(), tool, shell, notifier, sleeper));
  EXPECT_EQ(sleeper.slept, std::vector<std::uint32_t>{500});
  EXPECT_TRUE(started.empty());

  // Appears during the wait: the second look finds it.
  sleeper.onSleep = [&] { plug("1-2", "04D9", "5d61"); };
  EXPECT_TRUE(HandOffFirmwareModeMouse(sysfs.path(), tool, shell, notifier, sleeper));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{tool, "0"}));

  // A tool that cannot be started is said, and start-up goes on.
  runResult = 0;
  EXPECT_FALSE(HandOffFirmwareModeMouse(sysfs.path(), tool, shell, notifier, sleeper));
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_NE(notifier.messages[0].text.find(tool), std::string::npos);
  EXPECT_NE(notifier.messages[0].text.find("No such file or directory"), std::string::npos);
}

// Start-up takes the first look when it begins and the second when its window is built: only what is
// left of the 500 ms is slept, and a mouse seen at the first look needs no second.
TEST(FirmwareHandOff, TheSecondLookWaitsOnlyWhatIsLeftOfTheHalfSecond) {
  test::TempDir sysfs;
  RecordingSleeper sleeper;
  FirmwareModeLooks looks(sysfs.path());
  looks.LookFirst();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(looks.Present(sleeper));
  ASSERT_EQ(sleeper.slept.size(), 1u);
  EXPECT_LE(sleeper.slept[0], 300u);

  const std::string folder = sysfs / "bus/usb/devices/1-3";
  std::filesystem::create_directories(folder);
  test::WriteFile(folder + "/idVendor", "04d9\n");
  test::WriteFile(folder + "/idProduct", "5d61\n");
  FirmwareModeLooks early(sysfs.path());
  early.LookFirst();
  sleeper.slept.clear();
  EXPECT_TRUE(early.Present(sleeper));
  EXPECT_TRUE(sleeper.slept.empty());
}

// orbeko-ctl copied into its own program folder, as an installation would have it.
CtlRun FirmwareCheck(const std::string& programFolder, const std::string& dataHome, const std::string& caFile,
                     const std::string& args) {
  return RunCommandLine("XDG_DATA_HOME='" + dataHome + "' ORBEKO_FIRMWARE_CA_FILE='" + caFile + "' '" + programFolder +
                        "/orbeko-ctl' --emulate firmware check " + args + " 2>&1");
}

TEST(FirmwareCheckCommand, InstalledThenOnlineManifestAgainstTheEmulatedMouse) {
  LocalHttpsServer server;
  test::TempDir program, home;
  std::filesystem::copy_file(ORBEKO_CTL, program / "orbeko-ctl");
  std::filesystem::copy_file(ORBEKO_HTTPS_MODULE, program / "liborbeko-https.so");
  std::filesystem::create_directories(home / "ORBEKO/7316");
  test::WriteFile(home / "ORBEKO/7316/DeviceModel.ini", "[Orbeko]\nDeviceModel=K46\n");
  test::WriteFile(program / "orbeko.ini", "[firmware]\nhost=" + server.host() + "\n");
  const std::string installed = program / "FWUpdate/new_version/update.xml";
  std::filesystem::create_directories(program / "FWUpdate/new_version");

  // The emulated mouse runs 15. An installed 20 decides without asking the server.
  test::WriteFile(installed, "<firmware><current>20</current></firmware>");
  CtlRun run = FirmwareCheck(program.path(), home.path(), server.caFile(), "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("mouse firmware:     V 0.1.5 (15)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("decision:           update with the installed firmware"), std::string::npos);
  EXPECT_TRUE(server.requests().empty());

  // Installed 15: the online manifest (asked for with its trailing full stop) announces 19.
  test::WriteFile(installed, "<firmware><current>15</current></firmware>");
  server.Serve("/software/K46/update.xml.",
               {200, "<firmware><current>19</current><newfile>https://h/19.bin</newfile></firmware>", 0, {}});
  run = FirmwareCheck(program.path(), home.path(), server.caFile(), "");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("online manifest:    19"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("decision:           update with the online firmware"), std::string::npos);
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/software/K46/update.xml."});
  EXPECT_NE(test::ReadFile(installed).find("19"), std::string::npos) << "the fetched manifest lands in FWUpdate";

  // The online check wrote over the installed manifest of this model, as it does.
  test::WriteFile(installed, "<firmware><current>15</current></firmware>");
  run = FirmwareCheck(program.path(), home.path(), server.caFile(), "--offline");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("decision:           latest (installed manifest only)"), std::string::npos);
  EXPECT_EQ(server.requests().size(), 1u);

  // A certificate nobody vouches for is a failure with its reason, not "latest".
  run = FirmwareCheck(program.path(), home.path(), "/nonexistent.pem", "");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_EQ(run.output.find("decision:"), std::string::npos) << run.output;
  EXPECT_EQ(FirmwareCheck(program.path(), home.path(), "", "now").status, 2);

  // Without its https module beside it, the program says so instead of reading "latest".
  std::filesystem::remove(program / "liborbeko-https.so");
  run = FirmwareCheck(program.path(), home.path(), server.caFile(), "");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("the https module cannot be loaded"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("liborbeko-https.so"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace orbeko
