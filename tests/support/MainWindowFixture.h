#pragma once

// The main window on the offscreen platform with the emulated mouse (model K46), a fresh data folder,
// no input hooks and messages recorded. Test targets that include it define ORBEKO_MENUEX (the menu
// library) and ORBEKO_BIN_DIR (the program folder of the build, with its language files and skins).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CK410SDriverApp.h"
#include "app/CK410SDriverDlg.h"
#include "support/TestSupport.h"

namespace orbeko::test {

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string data = dataHome_.path() + "/ORBEKO/7316";
    std::filesystem::create_directories(data);
    WriteFile(data + "/DeviceModel.ini", "[Orbeko]\nDeviceModel=" + model_ + "\n");
    auto notifier = std::make_unique<RecordingNotifier>();
    notifier_ = notifier.get();
    app_ = std::make_unique<CK410SDriverApp>(DriverOptions{.emulate = true}, std::move(notifier));
    ASSERT_TRUE(app_->Prepare(ORBEKO_MENUEX));
    app_->paths.programFolder = ORBEKO_BIN_DIR;
    dialog_ = std::make_unique<CK410SDriverDlg>(*app_);
    // No firmware-mode mouse to look for (the look waits 500 ms); the hand-off has tests of its own.
    dialog_->firmwareHandOff = nullptr;
    ASSERT_TRUE(dialog_->Initialize());
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    dialog_.reset();
    app_.reset();
  }

  std::string model_ = "K46";
  TempDir dataHome_;
  ScopedEnv xdg_{"XDG_DATA_HOME", dataHome_.path()};
  ScopedEnv hooks_{"ORBEKO_INPUT_HOOKS", "none"};
  RecordingNotifier* notifier_ = nullptr;
  std::unique_ptr<CK410SDriverApp> app_;
  std::unique_ptr<CK410SDriverDlg> dialog_;
};

}  // namespace orbeko::test
