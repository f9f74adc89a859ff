#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orbeko {

static_assert(std::endian::native == std::endian::little, "file records are little-endian images");

inline constexpr int kButtonCount = 8;

// Function codes with parameters (no catalogue name).
inline constexpr std::int32_t kFunctionKeyCombo = 5;
inline constexpr std::int32_t kFunctionMacro = 6;
inline constexpr std::int32_t kFunctionAdvanced = 19;

// Action kinds of an advanced (PC-side) function.
inline constexpr std::int32_t kActionPlaySound = 0xC0;
inline constexpr std::int32_t kActionRunProgram = 0xD0;
inline constexpr std::int32_t kActionOpenFile = 0xE0;
inline constexpr std::int32_t kActionOpenFolder = 0xF0;

inline constexpr std::size_t kPathUnits = 260;

// One button's function as stored in a profile: 3148 bytes, little-endian, UTF-16 texts.
struct ButtonAssignment {
  std::int32_t functionCode;        // catalogue code, or 5, 6, 19
  std::int32_t macroId;             // code 6: id of the macro
  std::int32_t actionKind;          // code 19: kAction*
  std::int32_t reserved0;           // never written after the record is zeroed
  std::uint32_t comboCode;          // code 5: key combination in device format
  std::int32_t actionTag;           // code 19: ((actionKind + index) << 16) + 6; stored, never read
  char16_t targetPath[kPathUnits];  // code 19: sound, program, file or folder
  std::int32_t reserved1;
  char16_t displayName[kPathUnits];  // the text shown for the function
  std::uint8_t reserved2[2080];
};
static_assert(sizeof(ButtonAssignment) == 3148);
static_assert(offsetof(ButtonAssignment, functionCode) == 0);
static_assert(offsetof(ButtonAssignment, macroId) == 4);
static_assert(offsetof(ButtonAssignment, actionKind) == 8);
static_assert(offsetof(ButtonAssignment, reserved0) == 12);
static_assert(offsetof(ButtonAssignment, comboCode) == 16);
static_assert(offsetof(ButtonAssignment, actionTag) == 20);
static_assert(offsetof(ButtonAssignment, targetPath) == 24);
static_assert(offsetof(ButtonAssignment, reserved1) == 544);
static_assert(offsetof(ButtonAssignment, displayName) == 548);
static_assert(offsetof(ButtonAssignment, reserved2) == 1068);

// The physical button behind an index, its factory function and the slot of the device button map.
struct ButtonInfo {
  const char* name;  // English description, for tools and logs
  std::int32_t factoryCode;
  int mapSlot;
};
const ButtonInfo& ButtonAt(int index);  // index 0..7

// One catalogue function.
struct CatalogueEntry {
  std::int32_t code;
  const char* english;
  const char* chinese;
  std::uint32_t deviceCode;
};
// The catalogue in its table order; `count` receives the number of entries.
const CatalogueEntry* Catalogue(std::size_t& count);
const CatalogueEntry* FindFunction(std::int32_t code);

// The catalogue name of `code` in the interface language; "" outside the catalogue (5, 6, 19 included).
std::string FunctionName(std::int32_t code);
// The display text of a key-combination code.
std::string ComboText(std::uint32_t comboCode);
// The display name of a Windows virtual-key code.
std::string KeyName(std::uint8_t virtualKey);
// ComboKeyTable lookups (first matching row); 0 when absent.
std::uint8_t UsageToVk(std::uint8_t usage);
std::uint8_t VkToUsage(std::uint8_t virtualKey);
// The ComboKeyTable rows: 107 pairs {usage, virtual key}.
struct ComboKeyRow {
  std::uint8_t usage;
  std::uint8_t vk;
};
const ComboKeyRow* ComboKeyTable(std::size_t& count);

// The factory function code of a button index (1, 4, 2, 8, 16, 11, 22, 20).
std::int32_t FactoryFunction(int index);

// The device code of an assignment on button `index`. Code 19 keeps the factory behaviour on the
// device; code 6 (macro) depends on the download and gives 0 here (see MacroDeviceCode); codes
// outside the catalogue give 0.
std::uint32_t DeviceButtonCode(const ButtonAssignment& assignment, int index);
// The device code of a macro downloaded to device slot `slot`, `r` the low byte DownloadMacro returned.
constexpr std::uint32_t MacroDeviceCode(int slot, std::uint8_t r) {
  return 0x09u | (static_cast<std::uint32_t>(slot & 0xFF) << 16) | (static_cast<std::uint32_t>(r) << 24);
}

// The button map of the device: slot 7 always holds this value.
inline constexpr std::uint32_t kButtonMapSlot7 = 0x0003000C;

// Assignment texts.
std::string DisplayNameOf(const ButtonAssignment& assignment);
void SetDisplayName(ButtonAssignment& assignment, const std::string& name);
std::string TargetPathOf(const ButtonAssignment& assignment);

// Before the assignment dialog shows a button: a display name that is one of the seven basic names in
// the other language is replaced by the same function's name in the current one. True when replaced.
bool RetranslateBasicName(ButtonAssignment& assignment);
// The hover text of a button: its display name, or its factory function's name in the current language
// when the stored name is that function's name in the other language.
std::string HoverName(const ButtonAssignment& assignment, int index);

}  // namespace orbeko
