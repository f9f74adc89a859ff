/*
 * Holds the fixed tables behind button assignments: the eight physical buttons, the catalogue of
 * named functions with their device codes, the 107 keys of the combination editor and the names of
 * virtual keys. Lookups scan these tables linearly and give 0, "" or nullptr when nothing matches.
 * The tables are then used to turn a stored ButtonAssignment into the code the device receives, to
 * render a key-combination code as text, and to swap the seven basic function names between
 * Chinese and English when the interface language changes.
 */
#include "config/FunctionCatalogue.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "config/HidUsageTable.h"
#include "config/UiText.h"
#include "platform/KeyCodes.h"
#include "platform/TextUtil.h"

namespace orbeko {

namespace {

// Indexed by button index 0..7; each row holds the name, the factory function code, then the slot
// in the device button map.
constexpr ButtonInfo kButtons[kButtonCount] = {
    {"left button", 1, 0},       {"middle button", 4, 2},   {"right button", 2, 1},     {"forward side button", 8, 5},
    {"back side button", 16, 4}, {"wheel forward", 11, 14}, {"wheel backward", 22, 15}, {"DPI button", 20, 3},
};

// Searched linearly by FindFunction; a code must appear only once here, or the later row can never
// be found.
constexpr CatalogueEntry kCatalogue[] = {
    {1, "Click", "单击", 0x00F00001},
    {2, "Menu", "菜单", 0x00F10001},
    {4, "Middle", "中键", 0x00F20001},
    {8, "Forward", "前进", 0x00F40001},
    {16, "Back", "后退", 0x00F30001},
    {11, "Scroll up", "滚轮前滚", 0x00010004},
    {22, "Scroll down", "滚轮后滚", 0x00020004},
    {20, "DPI", "DPI", 0x00030007},
    {32, "Play/Pause", "播放/暂停", 0x00CD0003},
    {33, "Stop", "停止", 0x00B70003},
    {34, "Previous", "上一曲", 0x00B60003},
    {35, "Next", "下一曲", 0x00B50003},
    {37, "Volume up", "音量+", 0x00E90003},
    {38, "Volume down", "音量-", 0x00EA0003},
    {39, "Mute", "静音", 0x00E20003},
    {40, "Music", "音乐", 0x01830003},
    {81, "Close window", "关闭窗口", 0x003D0400},
    {82, "Lock PC", "锁定电脑", 0x000F0800},
    {84, "Run", "运行", 0x00150800},
    {85, "Show desktop", "显示桌面", 0x00070800},
    {121, "Disable key", "禁用按键", 0x00000007},
    {123, "Enter classic desktop", "进入传统界面", 0x00100800},
    {124, "Switch applications", "切换应用程序", 0x002B0400},
    {125, "Search", "搜索", 0x00140800},
    {126, "sreen zoom in", "放大", 0x00570800},
    {127, "sreen zoom out", "缩小", 0x00560800},
    {142, "SNIPE", "狙击键", 0x08040007},
    {143, "FIRE", "火力", 0x0218F00A},
};

// The seven basic functions whose stored names follow a language change.
constexpr std::int32_t kBasicCodes[] = {1, 4, 2, 8, 16, 11, 22};

// The keys the combination editor offers, as HID usages in its order; their virtual keys come from the
// device's usage table, so the pairs are kept once.
constexpr std::uint8_t kComboUsages[] = {
    // Esc, F1..F12
    0x29, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45,
    // A..Z
    0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
    0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D,
    // 1..9, 0
    0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27,
    // Tab, Caps Lock, Enter, Backspace, Space
    0x2B, 0x39, 0x28, 0x2A, 0x2C,
    // punctuation
    0x2F, 0x30, 0x31, 0x33, 0x34, 0x36, 0x37, 0x38, 0x35, 0x2E, 0x2D,
    // Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down
    0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E,
    // Up, Down, Left, Right
    0x52, 0x51, 0x50, 0x4F,
    // keypad 1..9, 0
    0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62,
    // keypad +, -, *, /, Num Lock, keypad Enter, keypad .
    0x57, 0x56, 0x55, 0x54, 0x53, 0x58, 0x63,
    // left Ctrl, Shift, Alt, Win, right Ctrl, Shift, Alt, Win
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
    // Application key
    0x65,
    // left, right, middle mouse button
    0xF0, 0xF1, 0xF2};
static_assert(std::size(kComboUsages) == 107);

// Built at compile time by pairing each editor usage with the device table's virtual key, so both
// directions of lookup read the same rows.
constexpr auto kComboKeys = [] {
  std::array<ComboKeyRow, std::size(kComboUsages)> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = {kComboUsages[i], LookupVirtualKey(kComboUsages[i])};
  return rows;
}();
// Every key the editor offers is one a key sends.
static_assert(std::none_of(kComboKeys.begin(), kComboKeys.end(), [](const ComboKeyRow& row) { return row.vk == 0; }));

struct FixedKeyName {
  std::uint8_t vk;
  const char* text;
};
// Checked before the numeric ranges in KeyName. Virtual key 0 and 0xFF give an empty name, so an
// unknown usage shows as empty text.
constexpr FixedKeyName kKeyNames[] = {
    {0x00, ""},         {0xFF, ""},         {0x08, "Backspace"}, {0x09, "Tab"},         {0x0C, "Clr"},
    {0x0D, "Enter"},    {0x2B, "Enter"},    {0x10, "Shift"},     {0x11, "Ctrl"},        {0x12, "Alt"},
    {0x13, "Pause"},    {0x14, "CapsLock"}, {0x1B, "Esc"},       {0x20, "Space"},       {0x21, "PageUp"},
    {0x22, "PageDown"}, {0x23, "End"},      {0x24, "Home"},      {0x25, "Left"},        {0x26, "Up"},
    {0x27, "Right"},    {0x28, "Down"},     {0x29, "Select"},    {0x2A, "Print"},       {0x2C, "PrtSc SysRq"},
    {0x2D, "Insert"},   {0x2E, "Delete"},   {0x2F, "Help"},      {0x5B, "LWin"},        {0x5C, "RWin"},
    {0x5D, "App"},      {0x6A, "(*)"},      {0x6B, "(+)"},       {0x6C, "\\"},          {0x6D, "(-)"},
    {0x6E, "(.)"},      {0x6F, "(/)"},      {0x90, "Numlock"},   {0x91, "Scroll Lock"}, {0xA0, "LShift"},
    {0xA1, "RShift"},   {0xA2, "LCtrl"},    {0xA3, "RCtrl"},     {0xA4, "LAlt"},        {0xA5, "RAlt"},
};

}  // namespace

const ButtonInfo& ButtonAt(int index) {
  // No bounds check; the caller must pass 0..7.
  return kButtons[index];
}

const CatalogueEntry* Catalogue(std::size_t& count) {
  count = sizeof(kCatalogue) / sizeof(kCatalogue[0]);
  return kCatalogue;
}

const CatalogueEntry* FindFunction(std::int32_t code) {
  for (const auto& entry : kCatalogue) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

std::string FunctionName(std::int32_t code) {
  const CatalogueEntry* entry = FindFunction(code);
  return entry ? BuiltInText(entry->english, entry->chinese) : "";
}

const ComboKeyRow* ComboKeyTable(std::size_t& count) {
  count = kComboKeys.size();
  return kComboKeys.data();
}

std::uint8_t UsageToVk(std::uint8_t usage) {
  // Scans in editor order, so if two usages map to the same virtual key, the first row wins in
  // VkToUsage.
  for (const auto& row : kComboKeys) {
    if (row.usage == usage) return row.vk;
  }
  return 0;
}

std::uint8_t VkToUsage(std::uint8_t virtualKey) {
  for (const auto& row : kComboKeys) {
    if (row.vk == virtualKey) return row.usage;
  }
  return 0;
}

std::string KeyName(std::uint8_t virtualKey) {
  for (const auto& k : kKeyNames) {
    if (k.vk == virtualKey) return k.text;
  }
  // Keypad digits 0x60..0x69 show as "(0)".."(9)", and 0x70..0x7B show as F1..F12 (0x70 - 0x6F =
  // 1).
  if (virtualKey >= 0x60 && virtualKey <= 0x69) return "(" + std::to_string(virtualKey - 0x60) + ")";
  if (virtualKey >= 0x70 && virtualKey <= 0x7B) return "F" + std::to_string(virtualKey - 0x6F);
  // Anything else is named by the current keyboard layout's character.
  return KeyCodes::LayoutCharacter(virtualKey);
}

std::string ComboText(std::uint32_t comboCode) {
  // Layout of a combination code: modifier bits in byte 1 and the HID usage in byte 2; byte 0 is
  // not read here.
  const std::uint8_t modifiers = (comboCode >> 8) & 0xFF;
  const std::uint8_t usage = (comboCode >> 16) & 0xFF;
  if (modifiers == 0) return KeyName(UsageToVk(usage));  // absent usage: KeyName(0), empty
  // Shift, Ctrl, Alt, Win in this order; bits beyond these four are not named.
  static constexpr struct {
    std::uint8_t bit;
    const char* name;
  } kOrder[] = {{2, "Shift"}, {1, "Ctrl"}, {4, "Alt"}, {8, "Win"}};
  std::string text;
  for (const auto& m : kOrder) {
    if (!(modifiers & m.bit)) continue;
    if (!text.empty()) text += " + ";
    text += m.name;
  }
  // Example: 0x00040300 has modifiers 0x03 and usage 0x04, which gives "Shift + Ctrl + " followed
  // by that key's name; Shift comes first even though its bit is 2.
  return text + " + " + KeyName(UsageToVk(usage));
}

std::int32_t FactoryFunction(int index) {
  // Out-of-range indexes give 0, which FindFunction does not find, so callers end up with a device
  // code of 0.
  return index >= 0 && index < kButtonCount ? kButtons[index].factoryCode : 0;
}

std::uint32_t DeviceButtonCode(const ButtonAssignment& assignment, int index) {
  switch (assignment.functionCode) {
    case kFunctionKeyCombo:
      return assignment.comboCode;
    case kFunctionMacro:
      return 0;
    case kFunctionAdvanced: {
      // An advanced function runs on the PC, so the device keeps sending the button's factory
      // code.
      const CatalogueEntry* factory = FindFunction(FactoryFunction(index));
      return factory ? factory->deviceCode : 0;
    }
    default: {
      const CatalogueEntry* entry = FindFunction(assignment.functionCode);
      return entry ? entry->deviceCode : 0;
    }
  }
}

std::string DisplayNameOf(const ButtonAssignment& assignment) {
  return FixedUtf16ToUtf8(assignment.displayName, kPathUnits);
}

void SetDisplayName(ButtonAssignment& assignment, const std::string& name) {
  Utf8ToFixedUtf16(name, assignment.displayName, kPathUnits);
}

std::string TargetPathOf(const ButtonAssignment& assignment) {
  return FixedUtf16ToUtf8(assignment.targetPath, kPathUnits);
}

bool RetranslateBasicName(ButtonAssignment& assignment) {
  // In Chinese mode a stored English basic name is looked for, and in the other modes a stored
  // Chinese one.
  const bool chinese = chineseUi.load() == 1;
  const std::string name = DisplayNameOf(assignment);
  for (const std::int32_t code : kBasicCodes) {
    // Every code in kBasicCodes is in the catalogue, so entry is never null here.
    const CatalogueEntry* entry = FindFunction(code);
    // Only an exact match of the whole name counts; a name the user edited, or one already in the
    // current language, is left unchanged.
    if (name == (chinese ? entry->english : entry->chinese)) {
      SetDisplayName(assignment, chinese ? entry->chinese : entry->english);
      return true;
    }
  }
  return false;
}

std::string HoverName(const ButtonAssignment& assignment, int index) {
  std::string name = DisplayNameOf(assignment);
  // Only the button's own factory function is translated here; other basic names are shown as
  // stored.
  const CatalogueEntry* factory = FindFunction(FactoryFunction(index));
  if (!factory) return name;
  const bool chinese = chineseUi.load() == 1;
  return name == (chinese ? factory->english : factory->chinese) ? (chinese ? factory->chinese : factory->english)
                                                                 : name;
}

}  // namespace orbeko
