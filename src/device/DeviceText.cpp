/*
 * Builds the user-facing texts about the mouse: the found and not-found notices in the interface
 * language with the device model filled in, the hint for missing access, and the firmware version
 * in its plain and its shown form.
 */
#include "device/DeviceText.h"

#include "config/UiText.h"
#include "platform/TextUtil.h"

namespace orbeko {

std::string MouseNotFoundText(const std::string& deviceModel) {
  return FormatText(BuiltInText("The %s gaming mouse cannot be found.", "没有找到%s游戏鼠标."), {deviceModel});
}

std::string MouseFoundText(const std::string& deviceModel) {
  return FormatText(BuiltInText("The %s gaming mouse is found.", "发现%s游戏鼠标."), {deviceModel});
}

std::string MouseAccessMissingText() {
  return "access is missing: install the udev rule 70-orbeko-mouse.rules, see the README";
}

std::string FirmwareVersionText(int querySucceeded, int version) {
  // A zero version counts as unknown even when the query succeeded, so it yields "" and
  // FormatFirmwareVersion later shows "Unknown".
  return querySucceeded && version != 0 ? std::to_string(version) : std::string();
}

std::string FormatFirmwareVersion(std::string_view text) {
  if (text.empty()) return "Unknown";
  const std::string_view patch = text.substr(text.size() - 1);
  // The size checks keep substr from starting before the text: a one-character text such as "7"
  // takes "0" for both minor and major.
  const std::string_view minor = text.size() >= 2 ? text.substr(text.size() - 2, 1) : std::string_view("0");
  const std::string_view major = text.size() >= 3 ? text.substr(0, text.size() - 2) : std::string_view("0");
  return FormatText("V %s.%s.%s", {major, minor, patch});
}

}  // namespace orbeko
