// The update check behind the support page's button, against a local https server.
#include "support/FirmwareUpdater.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>

#include "platform/FileUtil.h"
#include "platform/ManualResetEvent.h"
#include "platform/Shell.h"
#include "support/LocalHttpsServer.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::LocalHttpsServer;

// These texts are compared exactly against what the notifier records.
constexpr const char* kQuestion =
    "A new version of firmware is available for the gaming mouse, whether to update or not?";
constexpr const char* kLatest = "Firmware is the latest version.";
constexpr const char* kDownloadFailed = "New-version firmware download failed.";

// Each test must call Make before using files_ or updater_, which are empty until then. updater_
// is declared last, so it is destroyed first, while the server, shell, notifier and event it
// refers to still exist.
class FirmwareUpdaterTest : public ::testing::Test {
 protected:
  void Make(const std::string& model = "K46") {
    files_ = FirmwareFiles::For(program_.path(), model);
    // Creates the folder of the installed manifest so that Installed can write into it.
    std::filesystem::create_directories(ParentFolder(files_.installedManifest));
    // The two callbacks read mouseVersion_ as the mouse's firmware and count closes_. The manifest
    // URL is built from the local server's host and the model.
    updater_ = std::make_unique<FirmwareUpdater>(
        FirmwareUpdater::Context{notifier_, shell_, event_, files_, FirmwareManifestUrl(server_.host(), model),
                                 server_.caFile(), [this] { return mouseVersion_; }, [this] { ++closes_; }, nullptr});
    // Make starts the worker right after construction, so every check in these tests runs with it
    // started.
    updater_->StartWorker();
  }
  void Installed(int current) {
    test::WriteFile(files_.installedManifest,
                    "<firmware><current>" + std::to_string(current) + "</current></firmware>");
  }
  // The online manifest for `model`, announcing `current` with the image at /fw.bin.
  void Online(int current, int delayMs = 0, const std::string& sha256 = {}, const std::string& model = "K46") {
    // The manifest path served here ends in a full stop, matching the request the updater sends.
    std::string xml =
        "<firmware><current>" + std::to_string(current) + "</current><newfile>" + server_.Url("/fw.bin") + "</newfile>";
    if (!sha256.empty()) xml += "<sha256>" + sha256 + "</sha256>";
    // A later Serve on the same path replaces the earlier answer; both the delay and the body
    // apply to that manifest route.
    server_.Serve("/software/" + model + "/update.xml.", {200, xml + "</firmware>", delayMs, {}});
    server_.Serve("/fw.bin", {200, kImage, 0, {}});
  }
  // A stub flashing tool; the shell only starts executable files.
  void InstallTool() {
    std::filesystem::create_directories(ParentFolder(files_.flasher));
    test::WriteFile(files_.flasher, "#!/bin/sh\n");
    // owner_all includes the execute bit, which the shell needs in order to start the file.
    std::filesystem::permissions(files_.flasher, std::filesystem::perms::owner_all);
  }
  bool WaitForCheckEnd(int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!updater_->updateCheckReady() && timer.elapsed() < ms) QTest::qWait(10);
    return updater_->updateCheckReady();
  }

  static inline const std::string kImage = std::string(4096, '\x5A');
  LocalHttpsServer server_;
  test::TempDir program_;
  test::RecordingNotifier notifier_;
  std::vector<std::vector<std::string>> started_;
  // The stub starts nothing: it records each argv and always returns 1, which the tests treat as a
  // successful start.
  Shell shell_{[this](const std::vector<std::string>& argv, const std::string&, std::string*) {
    started_.push_back(argv);
    return 1;
  }};
  ManualResetEvent event_;
  // The mouse reports 18, so an installed or online version must be above 18 to be offered.
  std::string mouseVersion_ = "18";
  int closes_ = 0;
  FirmwareFiles files_;
  std::unique_ptr<FirmwareUpdater> updater_;
};

TEST_F(FirmwareUpdaterTest, ANewerInstalledVersionIsOfferedWithoutTheNetwork) {
  Make();
  Installed(20);
  InstallTool();
  // With an installed 20 above the mouse's 18, the question is asked and answered at once, with no
  // network request.
  EXPECT_TRUE(updater_->CheckFirmwareUpdate());
  EXPECT_EQ(notifier_.texts(), std::vector<std::string>{kQuestion});
  EXPECT_TRUE(notifier_.messages[0].withCancel);
  // The flasher is started with the single argument "0", and the close callback runs once.
  EXPECT_EQ(started_, (std::vector<std::vector<std::string>>{{files_.flasher, "0"}}));
  EXPECT_EQ(closes_, 1);
  EXPECT_TRUE(updater_->updateCheckReady());
  EXPECT_TRUE(server_.requests().empty());

  // Declined: nothing starts, and the next click works.
  notifier_.answer = 2;
  EXPECT_FALSE(updater_->CheckFirmwareUpdate());
  EXPECT_EQ(started_.size(), 1u);
  EXPECT_TRUE(updater_->updateCheckReady());
}

TEST_F(FirmwareUpdaterTest, AnOnlineAnswerWithinTwoSecondsFetchesTheImageAndHandsOver) {
  Make();
  Installed(18);
  Online(19);
  InstallTool();
  EXPECT_TRUE(updater_->CheckFirmwareUpdate());
  // A second click while the check runs does nothing.
  EXPECT_FALSE(updater_->CheckFirmwareUpdate());
  ASSERT_TRUE(WaitForCheckEnd());
  EXPECT_EQ(notifier_.texts(), std::vector<std::string>{kQuestion});
  // The manifest is fetched first, then the image named in its newfile element.
  EXPECT_EQ(server_.requests(), (std::vector<std::string>{"/software/K46/update.xml.", "/fw.bin"}));
  EXPECT_EQ(test::ReadFile(files_.image), kImage);
  EXPECT_EQ(started_, (std::vector<std::vector<std::string>>{{files_.flasher, "0"}}));
  EXPECT_EQ(closes_, 1);
}

TEST_F(FirmwareUpdaterTest, ALateAnswerIsIgnoredAndTheNextClickWorks) {
  Make();
  Installed(0);
  Online(19, 3000);
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(updater_->CheckFirmwareUpdate());
  ASSERT_TRUE(WaitForCheckEnd());
  // The online answer is delayed 3 s, but the check ends at about 2 s with "latest"; 1900 leaves
  // room for timer slack.
  EXPECT_GE(clock.elapsed(), 1900);
  EXPECT_EQ(notifier_.texts(), std::vector<std::string>{kLatest});
  // The answer of the first check arrives later and is dropped silently; the next check is answered.
  Online(19, 0);
  EXPECT_TRUE(updater_->CheckFirmwareUpdate());
  ASSERT_TRUE(WaitForCheckEnd());
  // Waits long enough for the first check's delayed reply to arrive, so the count below proves it
  // added no message.
  QTest::qWait(1500);
  const std::vector<std::string> said = notifier_.texts();
  // The third message is the report that the flasher could not be started, because this test never
  // installs it.
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0], kLatest);
  EXPECT_EQ(said[1], kQuestion);
  EXPECT_EQ(closes_, 0) << "no flashing tool is installed";
  EXPECT_TRUE(started_.empty());
  EXPECT_NE(notifier_.messages.back().text.find("could not be started"), std::string::npos);
}

TEST_F(FirmwareUpdaterTest, WhatTheOnlineCheckFindsAndWhatItSays) {
  struct Case {
    const char* name;
    int online;          // 0: the server does not know the model
    std::string sha256;  // of the image in the manifest
    int answer;          // to the question
    std::vector<std::string> said;
    bool toolStarted;
  } cases[] = {
      {"not newer", 18, "", 1, {kLatest}, false},
      {"server has nothing", 0, "", 1, {kLatest}, false},
      {"declined", 19, "", 2, {kQuestion}, false},
      {"checksum matches",
       19,
       Sha256Hex(reinterpret_cast<const std::uint8_t*>(kImage.data()), kImage.size()),
       1,
       {kQuestion},
       true},
      {"checksum differs", 19, std::string(64, 'a'), 1, {kQuestion, kDownloadFailed}, false},
  };
  for (const Case& c : cases) {
    // Clearing FWUpdate removes the previous case's manifest and image, so the image check below
    // sees only this case's download.
    std::filesystem::remove_all(program_ / "FWUpdate");
    notifier_.messages.clear();
    started_.clear();
    Make();
    Installed(0);
    InstallTool();
    // With online 0 no manifest is served here, so the route still gives the 404 set at the end of
    // the previous case.
    if (c.online) Online(c.online, 0, c.sha256);
    notifier_.answer = c.answer;
    EXPECT_TRUE(updater_->CheckFirmwareUpdate()) << c.name;
    ASSERT_TRUE(WaitForCheckEnd()) << c.name;
    EXPECT_EQ(notifier_.texts(), c.said) << c.name;
    EXPECT_EQ(started_.size(), c.toolStarted ? 1u : 0u) << c.name;
    if (!c.toolStarted) {
      // A declined update or a checksum mismatch leaves no image file behind.
      EXPECT_FALSE(std::filesystem::exists(files_.image)) << c.name;
    }
    // Resets the manifest route to 404 so the next case does not inherit this case's manifest.
    server_.Serve("/software/K46/update.xml.", {404, "", 0, {}});
  }
}

TEST_F(FirmwareUpdaterTest, TheK42UsesItsOwnManifestAndToolButTheCommonDownloadFolder) {
  Make("K42");
  Installed(0);
  Online(19, 0, {}, "K42");
  InstallTool();
  // The K42's flasher sits in its own folder, while the image and the fetched manifest go to the
  // common FWUpdate folder.
  EXPECT_EQ(files_.flasher, program_ / "FWUpdate_k42/ZarivaZO");
  EXPECT_TRUE(updater_->CheckFirmwareUpdate());
  ASSERT_TRUE(WaitForCheckEnd());
  EXPECT_EQ(test::ReadFile(program_ / "FWUpdate/new_version/OrbekoGameDevice.bin"), kImage);
  EXPECT_TRUE(std::filesystem::exists(program_ / "FWUpdate/new_version/update.xml"));
  EXPECT_EQ(started_, (std::vector<std::vector<std::string>>{{program_ / "FWUpdate_k42/ZarivaZO", "0"}}));
}

}  // namespace
}  // namespace orbeko
