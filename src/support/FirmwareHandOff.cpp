/*
 * Looks under a sysfs root for a mouse in firmware-update mode, and when one is there starts the
 * flashing tool with a language flag. There are at most two looks, and the second waits until 500
 * ms after the first. FirmwareModeLooks caches each look's result, so LookFirst can run early and
 * Present later only sleeps what remains of the gap.
 */
#include "support/FirmwareHandOff.h"

#include "config/UiText.h"
#include "config/UsbIds.h"
#include "platform/Shell.h"
#include "platform/Sleeper.h"
#include "platform/TextUtil.h"
#include "platform/UsbDeviceFinder.h"
#include "platform/UserNotifier.h"

namespace orbeko {

FirmwareModeLooks FirmwareModeLooks::OfThisSystem() {
  return FirmwareModeLooks("/sys");
}

void FirmwareModeLooks::LookFirst() {
  // firstAt_ doubles as the taken flag, so repeated calls keep the first time and answer.
  if (firstAt_) return;
  firstFound_ = IsUsbDevicePresent(root_, kFirmwareModeUsbId.vendor, kFirmwareModeUsbId.product);
  firstAt_ = std::chrono::steady_clock::now();
}

bool FirmwareModeLooks::Present(Sleeper& sleeper) {
  LookFirst();
  if (firstFound_) return true;
  // Once the second look has been made, its answer is returned without looking again.
  if (secondFound_) return *secondFound_;
  const auto since =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *firstAt_);
  if (since.count() < kFirmwareModeSecondLookMs) {
    // For example, if 320 ms have passed it sleeps 180 ms; if 500 or more have passed it looks at
    // once.
    sleeper.Sleep(kFirmwareModeSecondLookMs - static_cast<unsigned>(since.count()));
  }
  secondFound_ = IsUsbDevicePresent(root_, kFirmwareModeUsbId.vendor, kFirmwareModeUsbId.product);
  return *secondFound_;
}

bool HandOffFirmwareModeMouse(const std::string& sysfsRoot, const std::string& flasher, Shell& shell,
                              UserNotifier& notifier, Sleeper& sleeper) {
  FirmwareModeLooks looks(sysfsRoot);
  return HandOffFirmwareModeMouse(looks, flasher, shell, notifier, sleeper);
}

bool HandOffFirmwareModeMouse(FirmwareModeLooks& looks, const std::string& flasher, Shell& shell,
                              UserNotifier& notifier, Sleeper& sleeper) {
  if (!looks.Present(sleeper)) return false;
  // Only a Run result of 1 counts as started. The argument is "1" when chineseUi is 1 and "0" for
  // any other value.
  if (shell.Run(flasher, {chineseUi.load() == 1 ? "1" : "0"}) == 1) return true;
  notifier.ShowInfoBox(
      FormatText(BuiltInText("The firmware update tool %s could not be started: %s", "无法启动固件升级工具 %s: %s"),
                 {flasher, shell.lastError()}),
      false);
  return false;
}

}  // namespace orbeko
