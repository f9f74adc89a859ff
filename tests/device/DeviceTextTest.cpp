/*
 * Checks the device layer's user-facing texts: firmware versions built from an ok flag and a
 * number, and the mouse found and not-found messages in English and, with the global chineseUi
 * switch set, in Chinese.
 */
#include "device/DeviceText.h"

#include <gtest/gtest.h>

#include "config/UiText.h"

namespace orbeko {
namespace {

TEST(DeviceTextTest, FirmwareVersionAsShown) {
  struct Case {
    int ok;
    int version;
    const char* shown;
  };
  // The last digit is the patch and the one before it the minor, the rest the major: 15 gives V
  // 0.1.5 and 1005 gives V 10.0.5; version 0 or ok 0 gives Unknown.
  for (const Case& c : {Case{1, 15, "V 0.1.5"}, Case{1, 5, "V 0.0.5"}, Case{1, 12, "V 0.1.2"}, Case{1, 123, "V 1.2.3"},
                        Case{1, 1005, "V 10.0.5"}, Case{1, 0, "Unknown"}, Case{0, 15, "Unknown"}}) {
    EXPECT_EQ(FormatFirmwareVersion(FirmwareVersionText(c.ok, c.version)), c.shown) << c.version;
  }
}

TEST(DeviceTextTest, MouseTextsInTheInterfaceLanguage) {
  EXPECT_EQ(MouseNotFoundText("K41"), "The K41 gaming mouse cannot be found.");
  EXPECT_EQ(MouseFoundText("K41"), "The K41 gaming mouse is found.");
  // chineseUi is process-wide, so it is set back to 0 below.
  chineseUi = 1;
  EXPECT_EQ(MouseNotFoundText("K42"), "没有找到K42游戏鼠标.");
  EXPECT_EQ(MouseFoundText("K42"), "发现K42游戏鼠标.");
  chineseUi = 0;
  // A model name with a placeholder stays text.
  EXPECT_EQ(MouseNotFoundText("%s%d"), "The %s%d gaming mouse cannot be found.");
}

}  // namespace
}  // namespace orbeko
