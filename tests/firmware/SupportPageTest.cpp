// The support page on the offscreen platform: versions, web site, profile import and export, defaults.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "config/FileMessages.h"
#include "config/ProfileState.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/WindowMessages.h"
#include "platform/Autostart.h"
#include "platform/PostMessage.h"
#include "platform/Shell.h"
#include "support/CDlgSupport.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// The page's window, which hears the restore-defaults message.
class Owner final : public QWidget {
 public:
  std::vector<std::uint32_t> messages;

 protected:
  // Posted messages are recorded by their number and consumed; every other event goes on to
  // QWidget.
  bool event(QEvent* event) override {
    if (const PostedMessage* m = AsPostedMessage(event)) {
      messages.push_back(m->message());
      return true;
    }
    return QWidget::event(event);
  }
};

class SupportPageTest : public ::testing::Test {
 protected:
  // dir_ and notifier_ are declared before profiles_, so they are built first and its constructor
  // can use them. The shell's runner only records each argument list.
  SupportPageTest()
      : profiles_(dir_.path(), notifier_),
        shell_([this](const std::vector<std::string>& argv, const std::string&, std::string*) {
          started_.push_back(argv);
          return 1;
        }) {
    chineseUi = 0;
    FillDefaultProfile(profiles_.current());
    // The page is a child of owner_, which deletes it; page_ only points at it.
    page_ =
        new CDlgSupport(CDlgSupport::Context{profiles_, notifier_, shell_, "https://example.test/", nullptr}, &owner_);
  }

  test::TempDir dir_;
  test::RecordingNotifier notifier_;
  ProfileState profiles_;
  std::vector<std::vector<std::string>> started_;
  Shell shell_;
  Owner owner_;
  CDlgSupport* page_ = nullptr;
};

TEST_F(SupportPageTest, FirmwareVersionsAsThePageShowsThem) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"", "Unknown"}, {"5", "V 0.0.5"}, {"12", "V 0.1.2"}, {"123", "V 1.2.3"}, {"1024", "V 10.2.4"}};
  for (const Case& c : cases) {
    page_->SetFirmwareVersionText(QString::fromLatin1(c.text));
    EXPECT_EQ(page_->FirmwareVersionShown(), QString::fromLatin1(c.shown)) << c.text;
  }
}

TEST_F(SupportPageTest, ExportThenImportThroughThePageAndCancelDoesNothing) {
  const std::string path = dir_ / "mine.cfg";
  // Both directions use the chooser's path; the speed of 17 that was exported comes back on import
  // after being set to 3.
  page_->SetFileChooser([&](bool) { return QString::fromStdString(path); });
  profiles_.current().pointerSpeed = 17;
  page_->OnExport();
  EXPECT_EQ(notifier_.texts().back(), path + " export success!");
  EXPECT_EQ(test::ReadFile(path).size(), 33328u);
  profiles_.current().pointerSpeed = 3;
  page_->OnImport();
  EXPECT_EQ(notifier_.texts().back(), path + " import success!");
  EXPECT_EQ(profiles_.current().pointerSpeed, 17);

  const std::size_t told = notifier_.messages.size();
  // An empty choice stands for a cancelled dialog, and then neither import nor export tells the
  // user anything.
  page_->SetFileChooser([](bool) { return QString(); });
  page_->OnImport();
  page_->OnExport();
  EXPECT_EQ(notifier_.messages.size(), told);
}

TEST_F(SupportPageTest, AFileThatIsNoProfileKeepsTheBoxsTextAndSaysWhyOnStandardError) {
  const std::string path = dir_ / "twelve.cfg";
  // Twelve bytes are no profile. The user sees the invalid-profile text, while standard error gets
  // the same text after the program's name, with the size found and the size expected.
  test::WriteFile(path, "twelve bytes");
  page_->SetFileChooser([&](bool) { return QString::fromStdString(path); });
  ::testing::internal::CaptureStderr();
  page_->OnImport();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(notifier_.texts().back(), InvalidProfileText(path));
  EXPECT_EQ(err, "orbeko-driver: " + InvalidProfileText(path) + " (12 bytes where a profile has 25308)\n");
}

TEST_F(SupportPageTest, RestoreDefaultsAsksAndTellsTheMainWindowOnlyOnOk) {
  // An answer of 2 declines the question and 1 accepts it. Only acceptance posts the message, and
  // since it is posted rather than sent, processEvents must run before the owner sees it.
  notifier_.answer = 2;
  page_->OnRestoreDefaults();
  QCoreApplication::processEvents();
  EXPECT_EQ(notifier_.texts().back(), "Do you want to restore the default setting?");
  EXPECT_TRUE(owner_.messages.empty());
  notifier_.answer = 1;
  page_->OnRestoreDefaults();
  QCoreApplication::processEvents();
  EXPECT_EQ(owner_.messages, (std::vector<std::uint32_t>{msg::kRestoreDefaults}));
}

TEST_F(SupportPageTest, TheWebSiteGoesToTheDesktopsOpener) {
  page_->OnWebSite();
  ASSERT_EQ(started_.size(), 1u);
  // The page hands its configured address to xdg-open through the shell; the hint lists at two
  // spots are pinned as the page reports them.
  EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-open", "https://example.test/"}));
  EXPECT_EQ(page_->HintsAt(ToQRect(skin::supportpage::kWebSite).center()), std::vector<int>{60});
  EXPECT_EQ(page_->HintsAt(ToQRect(skin::supportpage::kFirmwareCaption).center()), std::vector<int>{93});
}

}  // namespace
}  // namespace orbeko

namespace orbeko {
namespace {

TEST(SupportPageAutostart, TheSwitchWritesAndRemovesTheLogInEntry) {
  test::TempDir data, config;
  // Both XDG variables point into the temporary directory, the second at one that does not exist,
  // so only the entry written here can count.
  test::ScopedEnv configHome("XDG_CONFIG_HOME", config.path());
  test::ScopedEnv configDirs("XDG_CONFIG_DIRS", config / "none");
  test::RecordingNotifier notifier;
  ProfileState profiles(data.path(), notifier);
  Shell shell;
  Autostart autostart("/usr/lib/orbeko/orbeko-driver");
  QWidget owner;
  auto* page = new CDlgSupport(CDlgSupport::Context{profiles, notifier, shell, {}, nullptr, &autostart}, &owner);
  CGDIBitmapBtn* box = page->autostartSwitch();
  ASSERT_TRUE(box->isVisibleTo(page));
  EXPECT_EQ(box->geometry(), QRect(640, 112, 232, 28));
  EXPECT_FALSE(box->GetCheck());
  // Checking the box writes the log-in entry with the program's path and a hidden start;
  // unchecking it deletes the file.
  const std::string entry = config / "autostart/orbeko-driver.desktop";
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(box->GetCheck());
  EXPECT_NE(test::ReadFile(entry).find("Exec=/usr/lib/orbeko/orbeko-driver --hidden"), std::string::npos);
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_FALSE(box->GetCheck());
  EXPECT_FALSE(std::filesystem::exists(entry));

  // Where the entry cannot be written the user hears why, and the box stays off.
  std::filesystem::remove_all(config / "autostart");
  test::WriteFile(config / "autostart", "");
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_FALSE(box->GetCheck());
  ASSERT_EQ(notifier.messages.size(), 1u);
  EXPECT_NE(notifier.messages[0].text.find("orbeko-driver.desktop"), std::string::npos);
}

}  // namespace
}  // namespace orbeko
