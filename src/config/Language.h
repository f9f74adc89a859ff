#pragma once

#include <array>
#include <string>

#include "platform/AppPaths.h"
#include "platform/UserNotifier.h"

namespace orbeko {

// One interface language: the index stored in Language.cfg and carried by message 0x401, the name in
// the language popup, the file under the program folder, the flag bitmap shown in control 1010, the
// popup icon (PNG resource) and whether the built-in texts are Chinese with it.
struct LanguageInfo {
  int index;
  const char* popupName;
  const char* file;  // relative to the program folder
  int flagBitmap;
  int popupIcon;
  int chineseUi;
};

inline constexpr int kLanguageCount = 12;
// The twelve languages in popup order (index 1..12).
extern const std::array<LanguageInfo, kLanguageCount> kLanguages;

// wParam of the 0x401 the main window posts to itself at start with the saved language.
inline constexpr int kLanguageAtStart = 272;
// Flag bitmaps of the two skin languages.
inline constexpr int kFlagChinese = 142;
inline constexpr int kFlagEnglish = 143;

// The language of an index, or nullptr outside 1..12.
const LanguageInfo* FindLanguage(int index);
// Full path of a language's file.
std::string LanguageFilePath(const AppPaths& paths, const LanguageInfo& language);
// <program folder>/skins/languagetype.ini and <data folder>/Language.cfg.
std::string LanguageTypeIniPath(const AppPaths& paths);
std::string LanguageCfgPath(const AppPaths& paths);

// Start-up: reads the skin type ("languagetype"/"value", default 0), sets chineseUi and chineseSkin to 1
// for value 1 and to 0 otherwise, and loads sc.xml (value 1) or en.xml. Returns the flag bitmap the
// window shows: kFlagChinese or kFlagEnglish.
int InitLanguageFromSkin(const AppPaths& paths);

// The saved language index: the 4 bytes of Language.cfg (little-endian), 1 when the file is missing or
// empty. A missing file or folder shows "Failed to open file, check whether there is a %s path?" with
// the path in the message box. A file that is there but cannot be read is named with the reason, and a
// data folder that is not a folder is said by the start-up: both give 0, which keeps the skin's language
// and leaves the file as it is.
int ReadSavedLanguage(const AppPaths& paths, UserNotifier& notifier);

// Writes the index to Language.cfg (4 bytes, little-endian, created when missing). A failure is told in
// the "Info" box with the path and the reason: str_msg2 when the folder is missing, str_msg5 when access
// is denied. True when written.
bool SaveLanguage(const AppPaths& paths, int index, UserNotifier& notifier);

// The steps of a language switch that need no window: chineseUi := 0; for an index 1..12 chineseUi := 1
// for index 1 and the language's file is loaded into the table (any other index loads nothing); for
// device model "K42" the proximity-sensing label and the two body-light texts are blanked; the index is
// saved. Returns the flag bitmap to show, 0 when no language was loaded. The window handles the popup
// notice (lParam 0) before calling this and resets the tooltips after it.
int SwitchLanguage(int index, const AppPaths& paths, const std::string& deviceModel, UserNotifier& notifier);

}  // namespace orbeko
