/*
 * Checks the function catalogue: display names in both interface languages, the codes sent to the
 * device for each button assignment, button factory defaults, the combination-key table, and how
 * key names and combination texts are built. Helpers zero an assignment, format a 32-bit code as
 * bytes, and switch the global interface language for one scope. Tests that change the keyboard
 * layout reset it at the end.
 */
#include "config/FunctionCatalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "config/HidUsageTable.h"
#include "config/UiText.h"
#include "platform/KeyCodes.h"

namespace orbeko {
namespace {

// Writes the four bytes lowest first, so 0x00F00001 becomes "01 00 F0 00", the order the expected
// device codes below use.
std::string Bytes(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
  return buf;
}

ButtonAssignment Assignment(std::int32_t code) {
  ButtonAssignment a;
  // Zeroing the whole struct leaves every field other than functionCode at zero, so a code depends
  // only on what each test sets.
  std::memset(&a, 0, sizeof a);
  a.functionCode = code;
  return a;
}

class InterfaceLanguage {
 public:
  // Swaps chineseUi for the requested value and keeps the old one, so a failing expectation cannot
  // leave the language changed for later checks.
  explicit InterfaceLanguage(int chinese) : old_(chineseUi.exchange(chinese)) {}
  ~InterfaceLanguage() { chineseUi = old_; }

 private:
  int old_;
};

TEST(FunctionCatalogueTest, NamesAndDeviceCodes) {
  struct Row {
    std::int32_t code;
    const char* english;
    const char* chinese;
    const char* device;
  } rows[] = {
      {1, "Click", "单击", "01 00 F0 00"},
      {2, "Menu", "菜单", "01 00 F1 00"},
      {4, "Middle", "中键", "01 00 F2 00"},
      {8, "Forward", "前进", "01 00 F4 00"},
      {16, "Back", "后退", "01 00 F3 00"},
      {11, "Scroll up", "滚轮前滚", "04 00 01 00"},
      {22, "Scroll down", "滚轮后滚", "04 00 02 00"},
      {20, "DPI", "DPI", "07 00 03 00"},
      {32, "Play/Pause", "播放/暂停", "03 00 CD 00"},
      {33, "Stop", "停止", "03 00 B7 00"},
      {34, "Previous", "上一曲", "03 00 B6 00"},
      {35, "Next", "下一曲", "03 00 B5 00"},
      {37, "Volume up", "音量+", "03 00 E9 00"},
      {38, "Volume down", "音量-", "03 00 EA 00"},
      {39, "Mute", "静音", "03 00 E2 00"},
      {40, "Music", "音乐", "03 00 83 01"},
      {81, "Close window", "关闭窗口", "00 04 3D 00"},
      {82, "Lock PC", "锁定电脑", "00 08 0F 00"},
      {84, "Run", "运行", "00 08 15 00"},
      {85, "Show desktop", "显示桌面", "00 08 07 00"},
      {121, "Disable key", "禁用按键", "07 00 00 00"},
      {123, "Enter classic desktop", "进入传统界面", "00 08 10 00"},
      {124, "Switch applications", "切换应用程序", "00 04 2B 00"},
      {125, "Search", "搜索", "00 08 14 00"},
      {126, "sreen zoom in", "放大", "00 08 57 00"},
      {127, "sreen zoom out", "缩小", "00 08 56 00"},
      {142, "SNIPE", "狙击键", "07 00 04 08"},
      {143, "FIRE", "火力", "0A F0 18 02"},
  };
  // The row count must match the catalogue's size, so these 28 rows cover every catalogue entry.
  std::size_t count = 0;
  Catalogue(count);
  EXPECT_EQ(count, std::size(rows));
  for (const Row& r : rows) {
    {
      InterfaceLanguage english(0);
      EXPECT_EQ(FunctionName(r.code), r.english) << r.code;
    }
    {
      InterfaceLanguage chinese(1);
      EXPECT_EQ(FunctionName(r.code), r.chinese) << r.code;
    }
    // Every row's device code is taken for button 0, because the rows depend only on the function
    // code.
    EXPECT_EQ(Bytes(DeviceButtonCode(Assignment(r.code), 0)), r.device) << r.code;
  }
}

TEST(FunctionCatalogueTest, ParameterCodesAndUnknownCodes) {
  // Codes without a catalogue entry, including zero, get an empty name.
  for (std::int32_t code : {5, 6, 19, 0, 3, 999}) EXPECT_EQ(FunctionName(code), "") << code;
  ButtonAssignment combo = Assignment(kFunctionKeyCombo);
  // A key combination sends its comboCode unchanged, whatever the button index.
  combo.comboCode = 0x00040300;
  EXPECT_EQ(DeviceButtonCode(combo, 2), 0x00040300u);
  // A macro or unknown assignment alone yields 0; a macro's code comes from MacroDeviceCode.
  EXPECT_EQ(DeviceButtonCode(Assignment(kFunctionMacro), 0), 0u);
  EXPECT_EQ(DeviceButtonCode(Assignment(999), 0), 0u);
  // An advanced function keeps the button's factory behaviour on the device.
  EXPECT_EQ(Bytes(DeviceButtonCode(Assignment(kFunctionAdvanced), 5)), "04 00 01 00");
  // Button 3's factory function is 8 (Forward), so it sends Forward's "01 00 F4 00"; button 5
  // above gets Scroll up (11) the same way.
  EXPECT_EQ(Bytes(DeviceButtonCode(Assignment(kFunctionAdvanced), 3)), "01 00 F4 00");
  // The two arguments become the third and fourth bytes.
  EXPECT_EQ(Bytes(MacroDeviceCode(2, 0x37)), "09 00 02 37");
}

TEST(FunctionCatalogueTest, ButtonsAndFactoryFunctions) {
  const std::int32_t factory[] = {1, 4, 2, 8, 16, 11, 22, 20};
  const int slots[] = {0, 2, 1, 5, 4, 14, 15, 3};
  // The arrays hold one entry per button, for example button 5: factory Scroll up (11) in map slot
  // 14.
  for (int i = 0; i < kButtonCount; ++i) {
    EXPECT_EQ(FactoryFunction(i), factory[i]);
    EXPECT_EQ(ButtonAt(i).mapSlot, slots[i]);
  }
}

TEST(FunctionCatalogueTest, ComboKeyTableLookups) {
  std::size_t count = 0;
  ComboKeyTable(count);
  EXPECT_EQ(count, 107u);
  EXPECT_EQ(VkToUsage(0x0D), 0x28) << "Enter, never keypad Enter";
  // Two rows share virtual key 0x0D; the reverse lookup gives 0x28, the row that comes first.
  EXPECT_EQ(UsageToVk(0x58), 0x0D);
  EXPECT_EQ(UsageToVk(0xF0), 0x01);
  EXPECT_EQ(UsageToVk(0xF1), 0x02);
  EXPECT_EQ(UsageToVk(0xF2), 0x04);
  EXPECT_EQ(VkToUsage(0x41), 0x04);
  EXPECT_EQ(VkToUsage(0x30), 0x27);
  // Values that are absent give 0 in both directions.
  EXPECT_EQ(VkToUsage(0x07), 0) << "not in the table";
  EXPECT_EQ(UsageToVk(0x03), 0);
}

// The combination editor's keys, usage:virtual key in row order, as the editor has always offered them:
// the pairs now come from the device's table, and this pins both the values and the order.
TEST(FunctionCatalogueTest, ComboKeyTableRowsAndOrder) {
  const char* const expected =
      "29:1B 3A:70 3B:71 3C:72 3D:73 3E:74 3F:75 40:76 41:77 42:78 43:79 44:7A "
      "45:7B 04:41 05:42 06:43 07:44 08:45 09:46 0A:47 0B:48 0C:49 0D:4A 0E:4B "
      "0F:4C 10:4D 11:4E 12:4F 13:50 14:51 15:52 16:53 17:54 18:55 19:56 1A:57 "
      "1B:58 1C:59 1D:5A 1E:31 1F:32 20:33 21:34 22:35 23:36 24:37 25:38 26:39 "
      "27:30 2B:09 39:14 28:0D 2A:08 2C:20 2F:DB 30:DD 31:DC 33:BA 34:DE 36:BC "
      "37:BE 38:BF 35:C0 2E:BB 2D:BD 46:2C 47:91 48:13 49:2D 4A:24 4B:21 4C:2E "
      "4D:23 4E:22 52:26 51:28 50:25 4F:27 59:61 5A:62 5B:63 5C:64 5D:65 5E:66 "
      "5F:67 60:68 61:69 62:60 57:6B 56:6D 55:6A 54:6F 53:90 58:0D 63:6E E0:A2 "
      "E1:A0 E2:A4 E3:5B E4:A3 E5:A1 E6:A5 E7:5C 65:5D F0:01 F1:02 F2:04";
  std::size_t count = 0;
  const ComboKeyRow* rows = ComboKeyTable(count);
  std::string actual;
  for (std::size_t i = 0; i < count; ++i) {
    char pair[16];
    // Builds "UU:VV" pairs, with a space before every pair but the first, to compare against the
    // expected string in one step.
    std::snprintf(pair, sizeof pair, "%s%02X:%02X", i ? " " : "", rows[i].usage, rows[i].vk);
    actual += pair;
    // Each row must also match the HID usage table, so the two tables cannot drift apart.
    EXPECT_EQ(rows[i].vk, LookupVirtualKey(rows[i].usage)) << "row " << i << " differs from the device's table";
  }
  EXPECT_EQ(actual, expected);
}

TEST(FunctionCatalogueTest, ComboTextAndKeyNames) {
  // Key names depend on the layout, so the test fixes it here and resets it at the end for later
  // tests.
  KeyCodes::UseLayout("us");
  struct Case {
    // Usage sits in bits 16 to 23 and modifiers in bits 8 to 15 (0x01 Ctrl, 0x02 Shift, 0x04 Alt,
    // 0x08 Win). They are printed as Shift, Ctrl, Alt, Win, so 0x00040300 reads "Shift + Ctrl +
    // A".
    std::uint32_t code;
    const char* text;
  } cases[] = {
      {0x00000000, ""},
      {0x00040300, "Shift + Ctrl + A"},
      {0x00E00000, "LCtrl"},
      {0x00E10000, "LShift"},
      {0x00E20000, "LAlt"},
      {0x00E30000, "LWin"},
      {0x000F0800, "Win + L"},
      {0x003D0400, "Alt + F4"},
      {0x00000F00, "Shift + Ctrl + Alt + Win + "},  // modifiers without a key
      {0x00280000, "Enter"},
      {0x00580000, "Enter"},
      {0x00030000, ""},  // usage not in the table
      {0x00570100, "Ctrl + (+)"},
  };
  // Failure output shows the code in hex to match the table.
  for (const auto& c : cases) EXPECT_EQ(ComboText(c.code), c.text) << std::hex << c.code;

  EXPECT_EQ(KeyName(0x6C), "\\");
  EXPECT_EQ(KeyName(0x2B), "Enter");
  EXPECT_EQ(KeyName(0x00), "");
  EXPECT_EQ(KeyName(0xFF), "");
  // Virtual keys 0x60 to 0x69 are named in parentheses, the same form as "(+)", which comes from
  // usage 0x57 through virtual key 0x6B.
  EXPECT_EQ(KeyName(0x60), "(0)");
  EXPECT_EQ(KeyName(0x69), "(9)");
  EXPECT_EQ(KeyName(0x70), "F1");
  EXPECT_EQ(KeyName(0x7B), "F12");
  EXPECT_EQ(KeyName(0x7C), "") << "F13 has neither a fixed text nor a character";
  KeyCodes::UseLayout("");
}

TEST(FunctionCatalogueTest, KeyNamesFollowTheKeyboardLayout) {
  struct Case {
    const char* layout;
    std::uint8_t vk;
    const char* name;
  } cases[] =
      {
          {"us", 0x41, "A"}, {"us", 0x5A, "Z"},  {"us", 0x31, "1"},
          {"us", 0xBA, ";"}, {"us", 0xDE, "'"},  {"us", 0xBF, "/"},
          {"us", 0xC0, "`"}, {"us", 0xDC, "\\"}, {"de", 0x59, "Y"},  // the key labelled Y, wherever it sits
          {"de", 0x5A, "Z"}, {"de", 0xBA, "Ö"},  {"de", 0xBD, "ß"},
          {"fr", 0x41, "A"}, {"fr", 0x31, "&"},  // digits go by position, as on Windows
          {"ru", 0x41, "Ф"},                     // no Latin letters: by position
      };
  for (const auto& c : cases) {
    // Every case sets its layout first, because the name of the same virtual key changes with the
    // layout.
    KeyCodes::UseLayout(c.layout);
    EXPECT_EQ(KeyName(c.vk), c.name) << c.layout << " " << std::hex << int(c.vk);
  }
  KeyCodes::UseLayout("");
}

TEST(FunctionCatalogueTest, BasicNamesAreRetranslated) {
  ButtonAssignment a = Assignment(1);
  // The stored name is English, while the checks below run under Chinese.
  SetDisplayName(a, "Click");
  {
    InterfaceLanguage chinese(1);
    // Button 0's factory function is Click, so a stored name equal to it is shown translated;
    // button 1's factory is different, so the stored text is shown as it is.
    EXPECT_EQ(HoverName(a, 0), "单击");
    EXPECT_EQ(HoverName(a, 1), "Click") << "only the button's own factory name is compared";
    // Returns true when the stored name was replaced by the current language's name.
    EXPECT_TRUE(RetranslateBasicName(a));
    EXPECT_EQ(DisplayNameOf(a), "单击");
  }
  {
    InterfaceLanguage english(0);
    EXPECT_TRUE(RetranslateBasicName(a));
    EXPECT_EQ(DisplayNameOf(a), "Click");
    SetDisplayName(a, "锁定电脑");  // Lock PC: stays in the language it was stored in
    // Not every catalogue name is retranslated: Lock PC keeps its stored text, while Scroll down
    // below is converted.
    EXPECT_FALSE(RetranslateBasicName(a));
    EXPECT_EQ(DisplayNameOf(a), "锁定电脑");
    SetDisplayName(a, "滚轮后滚");
    EXPECT_TRUE(RetranslateBasicName(a));
    EXPECT_EQ(DisplayNameOf(a), "Scroll down");
  }
}

}  // namespace
}  // namespace orbeko
