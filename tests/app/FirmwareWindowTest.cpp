// The main window's two ways to the flashing tool, with a real tool started through the shell: a stub
// script in a program folder of its own that writes down its arguments. The mouse in firmware-update
// mode is a USB device of the mouse's umockdev testbed, found where the kernel shows it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/CK410SDriverApp.h"
#include "app/CK410SDriverDlg.h"
#include "config/UsbIds.h"
#include "controls/CIrrButton.h"
#include "support/CDlgSupport.h"
#include "support/FirmwareHandOff.h"
#include "support/MouseTestbed.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

namespace fs = std::filesystem;

// Counts the times the window it watches is shown.
class ShowSeen final : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++count;
    return false;
  }
};

class FirmwareWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The build's pictures and texts, and a firmware folder that belongs to this test.
    for (const char* shared : {"skins", "Language"})
      fs::create_directory_symlink(fs::path(ORBEKO_BIN_DIR) / shared, program_ / shared);
    fs::create_directories(program_ / "FWUpdate/new_version");
    const std::string tool = program_ / "FWUpdate/ZarivaZO";
    test::WriteFile(tool, "#!/bin/sh\necho \"$@\" > '" + (program_ / "started") + "'\n");
    fs::permissions(tool, fs::perms::owner_all);
    const std::string data = home_ / "ORBEKO/7316";
    fs::create_directories(data);
    test::WriteFile(data + "/DeviceModel.ini", "[Orbeko]\nDeviceModel=K46\n");
    auto notifier = std::make_unique<test::RecordingNotifier>();
    notifier_ = notifier.get();
    app_ = std::make_unique<CK410SDriverApp>(DriverOptions{.emulate = true}, std::move(notifier));
    ASSERT_TRUE(app_->Prepare(ORBEKO_MENUEX));
    app_->paths.programFolder = program_.path();
    dialog_ = std::make_unique<CK410SDriverDlg>(*app_);
  }
  // The program and its window again, looking for the firmware-mode mouse with `looks` (whose first look
  // was taken) instead of the system's.
  void RebuildWithLooks(const std::shared_ptr<FirmwareModeLooks>& looks) {
    dialog_.reset();
    app_ = std::make_unique<CK410SDriverApp>(DriverOptions{.emulate = true, .firmwareLooks = looks},
                                             std::make_unique<test::RecordingNotifier>());
    ASSERT_TRUE(app_->Prepare(ORBEKO_MENUEX));
    app_->paths.programFolder = program_.path();
    dialog_ = std::make_unique<CK410SDriverDlg>(*app_);
  }
  // What the tool was started with, once it ran ("" when it never did). The tool's shell makes the file
  // before it writes the line, so the line is waited for, not just the file.
  std::string Started() {
    const auto written = [this] {
      const std::string text = fs::exists(program_ / "started") ? test::ReadFile(program_ / "started") : "";
      return !text.empty() && text.back() == '\n' ? text : std::string();
    };
    QElapsedTimer timer;
    timer.start();
    while (written().empty() && timer.elapsed() < 5000) QTest::qWait(20);
    return written();
  }

  test::TempDir program_, home_;
  test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.path()};
  test::ScopedEnv hooks_{"ORBEKO_INPUT_HOOKS", "none"};
  test::RecordingNotifier* notifier_ = nullptr;
  std::unique_ptr<CK410SDriverApp> app_;
  std::unique_ptr<CK410SDriverDlg> dialog_;
};

TEST_F(FirmwareWindowTest, AMouseInFirmwareModeAtStartUpGoesToTheToolWithoutAWindow) {
  // In firmware-update mode the mouse is a USB device of other ids, with none of its HID interfaces.
  test::TestbedDescription flashing;
  flashing.vendorId = kFirmwareModeUsbId.vendor;
  flashing.productId = kFirmwareModeUsbId.product;
  flashing.interfaces = {};
  test::MouseTestbed testbed(flashing);
  ASSERT_EQ(testbed.Error(), "");
  EXPECT_EQ(testbed.VendorIndex(), -1);
  EXPECT_FALSE(dialog_->Initialize());
  EXPECT_TRUE(dialog_->finished());
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(Started(), "0\n");
}

TEST_F(FirmwareWindowTest, TheSupportPagesButtonHandsANewerInstalledFirmwareToTheTool) {
  ASSERT_TRUE(dialog_->Initialize());
  // The emulated mouse runs 15; the installation carries 20.
  test::WriteFile(program_ / "FWUpdate/new_version/update.xml", "<firmware><current>20</current></firmware>");
  ASSERT_EQ(dialog_->supportPage()->firmwareVersionText().toStdString(), "15");
  dialog_->supportPage()->OnCheckUpdate();
  EXPECT_EQ(Started(), "0\n");
  ASSERT_FALSE(notifier_->messages.empty());
  EXPECT_EQ(notifier_->messages.back().text,
            "A new version of firmware is available for the gaming mouse, whether to update or not?");
  QTRY_VERIFY(dialog_->finished());
}

// A mouse that shows up in firmware-update mode only at the second look: the window shows first, without
// waiting for that look, then the tool starts and the shown window closes.
TEST_F(FirmwareWindowTest, AMouseFoundAtTheSecondLookClosesTheShownWindow) {
  test::TempDir sysfs;
  auto looks = std::make_shared<FirmwareModeLooks>(sysfs.path());
  looks->LookFirst();
  const std::string device = sysfs / "bus/usb/devices/1-3";
  fs::create_directories(device);
  char id[8];
  std::snprintf(id, sizeof id, "%04x\n", kFirmwareModeUsbId.vendor);
  test::WriteFile(device + "/idVendor", id);
  std::snprintf(id, sizeof id, "%04x\n", kFirmwareModeUsbId.product);
  test::WriteFile(device + "/idProduct", id);

  ASSERT_NO_FATAL_FAILURE(RebuildWithLooks(looks));
  ShowSeen shows;
  dialog_->installEventFilter(&shows);
  EXPECT_FALSE(dialog_->Initialize());
  EXPECT_EQ(shows.count, 1) << "the window waited for the second look before it showed";
  EXPECT_EQ(Started(), "0\n");
  EXPECT_TRUE(dialog_->finished());
  EXPECT_FALSE(dialog_->isVisible());
}

// The window shows while the second look and the open are still to come: an Apply clicked in that moment
// is kept, and reaches the mouse once it is open.
TEST_F(FirmwareWindowTest, AnApplyClickedBeforeTheMouseIsOpenRunsOnceItIs) {
  test::TempDir sysfs;  // no mouse in firmware-update mode, at either look
  auto looks = std::make_shared<FirmwareModeLooks>(sysfs.path());
  looks->LookFirst();
  ASSERT_NO_FATAL_FAILURE(RebuildWithLooks(looks));
  ShowSeen shows;
  dialog_->installEventFilter(&shows);
  // Clicked from the main loop that runs while the second look waits.
  bool clickedEarly = false;
  QTimer::singleShot(0, dialog_.get(), [&] {
    clickedEarly = shows.count == 1 && dialog_->emulatedMouse()->OpenHandleCount() == 0;
    QTest::mouseClick(dialog_->applyButton(), Qt::LeftButton, {}, dialog_->applyButton()->rect().center());
  });
  ASSERT_TRUE(dialog_->Initialize());
  ASSERT_TRUE(clickedEarly) << "the click came after the mouse was open";
  // The button map is written by an apply alone, not by the open.
  const auto buttonMapWritten = [&] {
    const auto transfers = dialog_->emulatedMouse()->Transfers();
    return std::any_of(transfers.begin(), transfers.end(), [](const EmulatedTransfer& transfer) {
      return transfer.kind == EmulatedTransfer::kSetFeature && transfer.ok && transfer.report[1] == 0x12;
    });
  };
  EXPECT_TRUE(QTest::qWaitFor(buttonMapWritten, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog_->idle() == 1; }, 5000));
}

}  // namespace
}  // namespace orbeko
