// The window's side of files out of reach: a data folder that is a file is one message in the skin's
// language and the end of the program; a macro library that cannot be read takes no new macro.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <memory>

#include "app/CK410SDriverApp.h"
#include "app/CK410SDriverDlg.h"
#include "config/FileMessages.h"
#include "config/UiText.h"
#include "controls/CGDIBitmapBtn.h"
#include "controls/CIrrButton.h"
#include "controls/CListBoxEx.h"
#include "macro/CDlgMacro.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::RecordingNotifier;
using test::TempDir;
using test::WriteFile;

class FileAccessWindowTest : public ::testing::Test {
 protected:
  std::string Data() const { return dataHome_.path() + "/ORBEKO/7316"; }

  bool Start() {
    auto notifier = std::make_unique<RecordingNotifier>();
    notifier_ = notifier.get();
    app_ = std::make_unique<CK410SDriverApp>(DriverOptions{.emulate = true}, std::move(notifier));
    if (!app_->Prepare(ORBEKO_MENUEX)) return false;
    app_->paths.programFolder = ORBEKO_BIN_DIR;
    app_->deviceModel = "K46";
    dialog_ = std::make_unique<CK410SDriverDlg>(*app_);
    dialog_->firmwareHandOff = nullptr;
    const bool running = dialog_->Initialize();
    QCoreApplication::processEvents();
    return running;
  }

  void TearDown() override {
    dialog_.reset();
    app_.reset();
    chineseUi = 0;
  }

  TempDir dataHome_;
  test::ScopedEnv xdg_{"XDG_DATA_HOME", dataHome_.path()};
  test::ScopedEnv hooks_{"ORBEKO_INPUT_HOOKS", "none"};
  RecordingNotifier* notifier_ = nullptr;
  std::unique_ptr<CK410SDriverApp> app_;
  std::unique_ptr<CK410SDriverDlg> dialog_;
};

TEST_F(FileAccessWindowTest, ADataFolderThatIsAFileIsOneMessageInTheSkinsLanguageAndTheEnd) {
  std::filesystem::create_directories(dataHome_.path() + "/ORBEKO");
  WriteFile(Data(), "not a folder");
  EXPECT_FALSE(Start());
  ASSERT_EQ(notifier_->messages.size(), 1u) << ::testing::PrintToString(notifier_->texts());
  EXPECT_EQ(notifier_->messages[0].text, DataFolderNotAFolderText(Data()));
  // The build's skin is the English one: neither the message nor what follows turns Chinese.
  EXPECT_EQ(chineseUi.load(), 0);
  EXPECT_EQ(test::ReadFile(Data()), "not a folder");
}

TEST_F(FileAccessWindowTest, AMacroLibraryThatCannotBeReadIsNamedAndTakesNoNewMacro) {
  std::filesystem::create_directories(Data() + "/Macro.cfg");
  WriteFile(Data() + "/Macro.cfg/keep", "mine");
  ASSERT_TRUE(Start());
  const std::string path = Data() + "/Macro.cfg";
  ASSERT_FALSE(notifier_->messages.empty());
  EXPECT_EQ(notifier_->messages[0].text, UnreadableFileText(path, EISDIR));

  notifier_->messages.clear();
  CDlgMacro* page = dialog_->macroPage();
  const int lines = page->macroList()->count();
  page->newButton()->click();
  EXPECT_EQ(page->macroList()->count(), lines);
  ASSERT_EQ(notifier_->messages.size(), 1u);
  EXPECT_EQ(notifier_->messages[0].text, SaveRefusedText(path, EISDIR));
  EXPECT_EQ(test::ReadFile(path + "/keep"), "mine");
}

// Applying a profile that runs macros of a library that could not be read would put empty macros on the
// mouse: the apply is refused and says why.
TEST_F(FileAccessWindowTest, AnApplyThatNeedsAnUnreadableMacroLibraryIsRefused) {
  std::filesystem::create_directories(Data() + "/Macro.cfg");
  ASSERT_TRUE(Start());
  dialog_->profiles().buttonMacroTable()[3] = 7;
  const std::string profile = Data() + "/Profile/Profile1.cfg";
  std::filesystem::remove(profile);
  notifier_->messages.clear();
  QTest::mouseClick(dialog_->applyButton(), Qt::LeftButton, {}, QPoint(60, 20));
  QTest::qWait(300);
  ASSERT_EQ(notifier_->texts(), std::vector<std::string>{MacrosUnreadableText(Data() + "/Macro.cfg")});
  EXPECT_FALSE(std::filesystem::exists(profile));
  EXPECT_EQ(dialog_->idle(), 1);
}

}  // namespace
}  // namespace orbeko
