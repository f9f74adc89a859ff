/*
 * Maps the twelve interface languages to their text files and flag bitmaps, and keeps the chosen
 * one in Language.cfg in the data folder. At start, InitLanguageFromSkin sets the Chinese flags
 * and loads sc.xml or en.xml from the skin's languagetype.ini. ReadSavedLanguage then gives the
 * stored index. SwitchLanguage loads the chosen file into the shared text table and saves the
 * index through SaveLanguage. Read and write failures go to the UserNotifier with the path and the
 * system's reason.
 */
#include "config/Language.h"

#include <cerrno>
#include <cstdint>

#include "config/FileMessages.h"
#include "config/UiText.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "platform/TextUtil.h"

namespace orbeko {

// Table order is popup order, so FindLanguage reaches an index n at position n - 1; only Chinese
// (index 1) sets chineseUi.
const std::array<LanguageInfo, kLanguageCount> kLanguages = {{
    {1, "Chinese", "Language/sc.xml", 142, 130, 1},
    {2, "English", "Language/en.xml", 143, 131, 0},
    {3, "French", "Language/fre.xml", 144, 132, 0},
    {4, "Korean", "Language/kor.xml", 145, 133, 0},
    {5, "German", "Language/ger.xml", 146, 134, 0},
    {6, "Italian", "Language/ita.xml", 147, 135, 0},
    {7, "Spanish", "Language/span.xml", 148, 136, 0},
    {8, "Dutch", "Language/dutch.xml", 149, 137, 0},
    {9, "Port.(Brazil)", "Language/pt.xml", 150, 138, 0},
    {10, "Russian", "Language/rus.xml", 151, 139, 0},
    {11, "Ukrainian", "Language/ukr.xml", 152, 140, 0},
    {12, "Trad.Chinese", "Language/tw.xml", 153, 141, 0},
}};

const LanguageInfo* FindLanguage(int index) {
  if (index < 1 || index > kLanguageCount) return nullptr;
  return &kLanguages[static_cast<std::size_t>(index - 1)];
}

std::string LanguageFilePath(const AppPaths& paths, const LanguageInfo& language) {
  return JoinPath(paths.programFolder, language.file);
}

std::string LanguageTypeIniPath(const AppPaths& paths) {
  return JoinPath(paths.programFolder, "skins/languagetype.ini");
}

std::string LanguageCfgPath(const AppPaths& paths) {
  return JoinPath(paths.dataFolder, "Language.cfg");
}

int InitLanguageFromSkin(const AppPaths& paths) {
  const int value = IniFile(LanguageTypeIniPath(paths)).ReadInt("languagetype", "value", 0);
  // Any value other than 1, including a missing file (default 0), selects English.
  const int chinese = value == 1 ? 1 : 0;
  chineseUi = chinese;
  chineseSkin = chinese;
  // Index 1 or 2 is always in range, so dereferencing is defined.
  const LanguageInfo& language = *FindLanguage(chinese ? 1 : 2);
  LoadUiText(LanguageFilePath(paths, language));
  return language.flagBitmap;
}

int ReadSavedLanguage(const AppPaths& paths, UserNotifier& notifier) {
  const std::string path = LanguageCfgPath(paths);
  int error = 0;
  // The read asks for 4 bytes, the size SaveLanguage writes.
  const auto bytes = ReadFileBytes(path, 4, &error);
  if (!bytes) {
    // A data folder that is not a folder is said once by the start-up; the skin's language stays.
    if (DataFolderError(paths.dataFolder) != 0) return 0;
    if (IsMissingError(error)) {
      notifier.ShowInfoBox(FormatText(kMissingFileText, {path}), false);
      // A missing file gives 1, as an empty one does below.
      return 1;
    }
    // The saved choice is there but cannot be read: the skin's language stays (0 switches nothing), and
    // the file is not rewritten.
    notifier.ShowInfoBox(UnreadableFileText(path, error), false);
    return 0;
  }
  if (bytes->empty()) return 1;
  // A short file fills the low bytes; the rest stays zero, as in the 4-byte read it replaces.
  std::uint32_t value = 0;
  // Little-endian assembly: bytes {0x02, 0x01} give 0x0102 = 258, and a single byte {3} gives 3.
  for (std::size_t i = 0; i < bytes->size(); ++i) value |= static_cast<std::uint32_t>((*bytes)[i]) << (8 * i);
  return static_cast<int>(value);
}

bool SaveLanguage(const AppPaths& paths, int index, UserNotifier& notifier) {
  const std::string path = LanguageCfgPath(paths);
  const auto value = static_cast<std::uint32_t>(index);
  // Least significant byte first: index 3 is stored as 03 00 00 00.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  int error = 0;
  // An atomic write keeps the old file whole if the write fails partway.
  if (WriteFileAtomic(path, bytes, sizeof bytes, &error)) return true;
  notifier.ShowSystemMessage(WriteFailedText(path, error));
  return false;
}

int SwitchLanguage(int index, const AppPaths& paths, const std::string& deviceModel, UserNotifier& notifier) {
  // Cleared first, so an index outside 1..12 leaves the built-in texts in English.
  chineseUi = 0;
  int flag = 0;
  if (const LanguageInfo* language = FindLanguage(index)) {
    chineseUi = language->chineseUi;
    flag = language->flagBitmap;
    LoadUiText(LanguageFilePath(paths, *language));
  }
  // Blanked after loading, so the language file cannot bring these labels back.
  if (deviceModel == "K42") {
    // The K42 has neither the proximity sensor nor the body light.
    auto& table = UiText::Instance();
    table.Set("str_proximity_sensing", "");
    table.Set("str_led_body_on", "");
    table.Set("str_led_body_off", "");
  }
  // Saved even when the index matched no language; a failed save is only reported, and the flag is
  // returned either way.
  SaveLanguage(paths, index, notifier);
  return flag;
}

}  // namespace orbeko
