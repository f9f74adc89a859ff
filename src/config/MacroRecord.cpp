/*
 * Supplies the display texts behind macro records: the name conversion between the record's fixed
 * UTF-16 field and UTF-8, the menu and button text of each preset group, and the key name of a key
 * event. Group and key texts come from two constant tables that are indexed or searched here;
 * group numbers start at 1, so group g reads kGroups[g - 1].
 */
#include "config/MacroRecord.h"

#include "config/UiText.h"
#include "platform/TextUtil.h"

namespace orbeko {

namespace {

// Per group, English and Chinese texts for the menu and the button; a null button text means the
// button shows the menu text of the same language.
struct GroupText {
  const char* menuEn;
  const char* buttonEn;
  const char* menuZh;
  const char* buttonZh;
};

// Texts as they have always been shown, trailing blanks and spellings included.
constexpr GroupText kGroups[kMacroGroupCount] = {
    {"Battlefield 3 ", "Battlefield 3", "战地 3 ", "战地 3"},
    {"Star Wars: The Old Republic", nullptr, "星球大战:旧共和国", nullptr},
    {"Counter-Strike: Global Offensive", nullptr, "反恐精英:全球攻势", nullptr},
    {"Elder Scrolls V: Skyrim", nullptr, "上古卷轴5：天际", nullptr},
    {"Team Fortress 2", nullptr, "军团要塞2", "军团要塞 2"},
    {"Batman Arkham City", nullptr, "蝙蝠侠：阿甘之城", nullptr},
    {"Civilization 5 ", nullptr, "文明 5 ", nullptr},
    {"World of Tanks", nullptr, "坦克世界", nullptr},
    {"Borderlands 2", nullptr, "无主之地 2", nullptr},
    {"Anno 2070", nullptr, "纪元 2070：雷诺起源", nullptr},
    {"League of Legends", nullptr, "英雄联盟(LOL)", nullptr},
    {"Football Manager 2013 (EA)", nullptr, "足球经理 2013 (EA)", nullptr},
    {"Dota 2 ", nullptr, "远古遗迹守卫2（Dota 2） ", "远古遗迹守卫2（Dota 2）"},
    {"Battlefield 4", nullptr, "战地 4", nullptr},
    {"World of Warplanes", nullptr, "战机世界", nullptr},
    {"Football Manager 2013 (SEGA)", nullptr, "足球经理 2013 (SEGA)", nullptr},
    {"Minecraft", nullptr, "我的世界", nullptr},
    {"Neverwinter", nullptr, "无冬之夜", nullptr},
    {"Path of Exile", nullptr, "流亡黯道", nullptr},
    {"War Thunder", nullptr, "战争雷霆", nullptr},
    {"PLAYERUNKNOWN'S BATTLEGROUNDS", nullptr, "绝地求生", nullptr},
    {"Customize", "Customisze", "玩家自定义", nullptr},
};

// One virtual-key code and the name the editor's list shows for it.
struct KeyText {
  int code;
  const char* name;
};

// First match wins; the repeated K, L, Z and the codes above one byte are never reached.
constexpr KeyText kKeyNames[] = {
    {0x51, "Q"},
    {0x57, "W"},
    {0x45, "E"},
    {0x52, "R"},
    {0x54, "T"},
    {0x59, "Y"},
    {0x55, "U"},
    {0x49, "I"},
    {0x4F, "O"},
    {0x50, "P"},
    {0x41, "A"},
    {0x53, "S"},
    {0x44, "D"},
    {0x46, "F"},
    {0x47, "G"},
    {0x48, "H"},
    {0x4A, "J"},
    {0x4B, "K"},
    {0x4C, "L"},
    {0x5A, "Z"},
    {0x4B, "K"},
    {0x4C, "L"},
    {0x5A, "Z"},
    {0x58, "X"},
    {0x43, "C"},
    {0x56, "V"},
    {0x42, "B"},
    {0x4E, "N"},
    {0x4D, "M"},
    {0xC0, "~"},
    {0x31, "1"},
    {0x32, "2"},
    {0x33, "3"},
    {0x34, "4"},
    {0x35, "5"},
    {0x36, "6"},
    {0x37, "7"},
    {0x38, "8"},
    {0x39, "9"},
    {0x30, "0"},
    {0xBD, "-"},
    {0xBB, "="},
    {0x08, "Backspace"},
    {0xDC, "|"},
    {0xDB, "["},
    {0xDD, "]"},
    {0xBA, ";"},
    {0xDE, "'"},
    {0x0D, "Enter"},
    {0xBC, "<"},
    {0xBE, ">"},
    {0xBF, "?"},
    {0x09, "Tab"},
    {0x14, "Cap"},
    {0xA0, "L_Shift"},
    {0xA2, "L_Ctrl"},
    {0xA4, "L_Alt"},
    {0x5B, "L_Win"},
    {0xA1, "R_Shift"},
    {0xA3, "R_Ctrl"},
    {0xA5, "R_Alt"},
    {0x5C, "R_Win"},
    {0x20, "Space"},
    {0x1B, "ESC"},
    {0x70, "F1"},
    {0x71, "F2"},
    {0x72, "F3"},
    {0x73, "F4"},
    {0x74, "F5"},
    {0x75, "F6"},
    {0x76, "F7"},
    {0x77, "F8"},
    {0x78, "F9"},
    {0x79, "F10"},
    {0x7A, "F11"},
    {0x7B, "F12"},
    {0x61, "NUM 1"},
    {0x62, "NUM 2"},
    {0x63, "NUM 3"},
    {0x64, "NUM 4"},
    {0x65, "NUM 5"},
    {0x66, "NUM 6"},
    {0x67, "NUM 7"},
    {0x68, "NUM 8"},
    {0x69, "NUM 9"},
    {0x60, "NUM 0"},
    {0x6D, "NUM -"},
    {0x6B, "NUM +"},
    {0x6A, "NUM *"},
    {0x6F, "NUM /"},
    {0x6C, "NUM Enter"},
    {0x6E, "NUM Del"},
    {0x90, "NUM Lock"},
    {0x2A, "Print"},
    {0x91, "Scroll"},
    {0x13, "Pause"},
    {0x2D, "Insert"},
    {0x24, "Home"},
    {0x2E, "Delete"},
    {0x23, "End"},
    {0x21, "Page Up"},
    {0x22, "Page Down"},
    {0x26, "UP"},
    {0x28, "DOWN"},
    {0x25, "LEFT"},
    {0x27, "RIGHT"},
    {0x1001, "L key"},
    {0x1002, "R key"},
    {0x1003, "M key"},
    {0x1004, "4 key"},
    {0x1005, "5 key"},
    {0x1006, "Scroll"},
    {0x01, "Left Button"},
    {0x02, "Right Button"},
    {0x04, "Middle Button"},
};
// Pins the table at 115 entries, duplicates and codes above one byte included.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 115);

}  // namespace

// Converts the fixed name field of kMacroNameUnits UTF-16 units to UTF-8.
std::string MacroRecord::Name() const {
  return FixedUtf16ToUtf8(name, kMacroNameUnits);
}

// Writes the text into the same fixed field through Utf8ToFixedUtf16, within kMacroNameUnits
// units.
void MacroRecord::SetName(const std::string& text) {
  Utf8ToFixedUtf16(text, name, kMacroNameUnits);
}

// Group 0, negative numbers and anything past 22 give the empty string before the table is
// indexed, so the index g - 1 stays within 0..21.
std::string MacroGroupMenuText(int group) {
  if (group < 1 || group > kMacroGroupCount) return {};
  const GroupText& g = kGroups[group - 1];
  return BuiltInText(g.menuEn, g.menuZh);
}

// Each language falls back on its own: group 5 has no English button text, so English shows its
// menu text while Chinese uses its separate button text.
std::string MacroGroupButtonText(int group) {
  if (group < 1 || group > kMacroGroupCount) return {};
  const GroupText& g = kGroups[group - 1];
  return BuiltInText(g.buttonEn ? g.buttonEn : g.menuEn, g.buttonZh ? g.buttonZh : g.menuZh);
}

std::string MacroKeyName(std::uint32_t value) {
  // Only the low byte is compared, so kind bits and higher value bits are ignored: 0x141 gives the
  // low byte 0x41 and the name A.
  const int low = static_cast<int>(value & 0xFF);
  // The search runs in table order, and the first entry with the code wins.
  for (const auto& k : kKeyNames) {
    if (k.code == low) return k.name;
  }
  // A code absent from the table, such as 0x07, gives the empty string.
  return {};
}

}  // namespace orbeko
