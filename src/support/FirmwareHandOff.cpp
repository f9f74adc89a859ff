#include "support/FirmwareHandOff.h"

#include "config/UiText.h"
#include "platform/Shell.h"
#include "platform/Sleeper.h"
#include "platform/TextUtil.h"
#include "platform/UsbDeviceFinder.h"
#include "platform/UserNotifier.h"

namespace orbeko {

bool HandOffFirmwareModeMouse(const std::string& sysfsRoot, const std::string& flasher, Shell& shell,
                              UserNotifier& notifier, Sleeper& sleeper) {
  bool present = IsUsbDevicePresent(sysfsRoot, kFirmwareModeVendor, kFirmwareModeProduct);
  if (!present) {
    sleeper.Sleep(kFirmwareModeSecondLookMs);
    present = IsUsbDevicePresent(sysfsRoot, kFirmwareModeVendor, kFirmwareModeProduct);
  }
  if (!present) return false;
  if (shell.Run(flasher, {chineseUi.load() == 1 ? "1" : "0"}) == 1) return true;
  notifier.ShowInfoBox(
      FormatText(BuiltInText("The firmware update tool %s could not be started: %s", "无法启动固件升级工具 %s: %s"),
                 {flasher, shell.lastError()}),
      false);
  return false;
}

}  // namespace orbeko
