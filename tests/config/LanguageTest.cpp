/*
 * Covers the interface-text table and language handling. Texts load from XML into a global table.
 * The skin ini or Language.cfg picks the language, and Language.cfg stores the chosen index as
 * four little-endian bytes. Switching language loads texts, sets the Chinese flags and saves the
 * index. Per-model blanks, failed-save messages, shipped file completeness and loads of a shared
 * document from several threads are checked too. The fixture copies the shipped language files
 * into a temporary program folder, uses a temporary data folder, and clears the global text table
 * and language flags before and after each test.
 */
#include "config/Language.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "config/UiText.h"
#include "config/XmlDocument.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::RecordingNotifier;
using test::TempDir;

// The folder of shipped language files comes from a build definition.
const std::string kShippedLanguages = ORBEKO_LANGUAGE_DIR;

class LanguageTest : public testing::Test {
 protected:
  LanguageTest() {
    // The table and flags are process-wide, so each test starts from an empty table and English.
    UiText::Instance().Clear();
    chineseUi = 0;
    chineseSkin = 0;
    paths_.programFolder = program_.path();
    paths_.dataFolder = data_.path();
    CreateDirectory(program_ / "Language");
    CreateDirectory(program_ / "skins");
    // The program folder holds the shipped language files.
    for (const auto& language : kLanguages) {
      // Entries in kLanguages carry a "Language/" prefix; dropping it gives the file name inside
      // the shipped folder.
      const std::string name = std::string(language.file).substr(std::string("Language/").size());
      test::WriteFile(program_ / language.file, test::ReadFile(kShippedLanguages + "/" + name));
    }
  }
  ~LanguageTest() override {
    UiText::Instance().Clear();
    chineseUi = 0;
    chineseSkin = 0;
  }

  // Gives the raw bytes of Language.cfg so tests can check the stored index exactly.
  std::string SavedBytes() const { return test::ReadFile(data_ / "Language.cfg"); }

  TempDir program_;
  TempDir data_;
  AppPaths paths_;
  RecordingNotifier notifier_;
};

TEST(UiTextTableTest, EntriesInLoaderOrder) {
  const auto& entries = UiTextEntries();
  EXPECT_EQ(entries.front(), "str_main");
  EXPECT_EQ(entries[10], "str_ok");
  // Entries follow the loader's order, including empty placeholders at 58, 59 and 72.
  EXPECT_EQ(entries[57], "str_del_macro");
  // The three keyless entries of the macro page.
  EXPECT_EQ(entries[58], "");
  EXPECT_EQ(entries[59], "");
  EXPECT_EQ(entries[60], "str_macro_new");
  EXPECT_EQ(entries[71], "str_macro_msg7");
  EXPECT_EQ(entries[72], "");
  EXPECT_EQ(entries[73], "str_cups");
  EXPECT_EQ(entries.back(), "str_firmware_version");

  const auto& keys = UiTextKeys();
  const std::set<std::string_view> unique(keys.begin(), keys.end());
  // Every key starts with "str_", so the empty placeholders are not among the keys, and the set
  // size proves the keys are unique.
  EXPECT_EQ(unique.size(), kUiTextKeyCount);
  for (const auto key : keys) EXPECT_EQ(key.substr(0, 4), "str_") << key;
  EXPECT_EQ(UiTextOf(""), "");
}

TEST(UiTextTableTest, LookupTextDescendsIntoNestedGroups) {
  XmlDocument doc;
  doc.LoadBytes(
      "<config><str_ok>top</str_ok><other><str_x>no</str_x></other>"
      "<config><str_a>level 2</str_a><config><str_b>level 3</str_b></config></config></config>");
  EXPECT_EQ(LookupText(doc, "config", "str_ok"), "top");
  // Lookup descends into nested groups with the same name: str_a is two levels down and str_b is
  // three.
  EXPECT_EQ(LookupText(doc, "config", "str_a"), "level 2");
  EXPECT_EQ(LookupText(doc, "config", "str_b"), "level 3");
  // str_x sits under <other>, not under a config group, so it is not found.
  EXPECT_FALSE(FindText(doc, "config", "str_x").has_value());  // not under a config group
  EXPECT_EQ(LookupText(doc, "firmware", "str_ok"), "");

  // Loading again replaces the document's content, so the firmware group is now found.
  doc.LoadBytes("<firmware><current>7</current><newfile>http://host/fw.bin</newfile></firmware>");
  EXPECT_EQ(LookupText(doc, "firmware", "current"), "7");
  EXPECT_EQ(LookupText(doc, "firmware", "newfile"), "http://host/fw.bin");
}

TEST_F(LanguageTest, LoadUiTextRefillsEveryKey) {
  test::WriteFile(data_ / "one.xml", "<config><str_ok>Apply</str_ok></config>");
  ASSERT_TRUE(LoadUiText(program_ / "Language/en.xml"));
  EXPECT_EQ(UiTextOf("str_main"), "Main settings");

  // Loading a second file replaces the table instead of merging, so only str_ok stays filled.
  ASSERT_TRUE(LoadUiText(data_ / "one.xml"));
  EXPECT_EQ(UiTextOf("str_ok"), "Apply");
  for (const auto key : UiTextKeys()) {
    if (key != "str_ok") {
      EXPECT_EQ(UiTextOf(key), "") << key;
    }
  }

  // A file that cannot be read empties the table and shows nothing.
  EXPECT_FALSE(LoadUiText(data_ / "missing.xml"));
  EXPECT_EQ(UiTextOf("str_ok"), "");
  EXPECT_TRUE(notifier_.messages.empty());
}

TEST_F(LanguageTest, InitLanguageFromSkin) {
  struct Case {
    const char* ini;  // nullptr: no file
    int flag;
    int chinese;
    const char* ok;
  };
  // Section and key names are matched without case, with CRLF and spaces around '=' allowed. Only
  // value 1 selects Chinese; 0, 2 or no file give English.
  const Case cases[] = {
      {nullptr, kFlagEnglish, 0, "Apply"},
      {"[languagetype]\nvalue=1\n", kFlagChinese, 1, "应用"},
      {"[LanguageType]\r\nVALUE = 0\r\n", kFlagEnglish, 0, "Apply"},
      {"[languagetype]\nvalue=2\n", kFlagEnglish, 0, "Apply"},
  };
  for (const auto& c : cases) {
    if (c.ini != nullptr) test::WriteFile(LanguageTypeIniPath(paths_), c.ini);
    // Both flags start at the opposite value, so the test shows that InitLanguageFromSkin writes
    // each one.
    chineseUi = 1 - c.chinese;
    chineseSkin = 1 - c.chinese;
    EXPECT_EQ(InitLanguageFromSkin(paths_), c.flag);
    EXPECT_EQ(chineseUi.load(), c.chinese);
    EXPECT_EQ(chineseSkin.load(), c.chinese);
    EXPECT_EQ(UiTextOf("str_ok"), c.ok);
  }
}

TEST_F(LanguageTest, FirstStartWithoutLanguageCfg) {
  InitLanguageFromSkin(paths_);
  // Without Language.cfg the index defaults to 1, and one info box names the expected path.
  const int index = ReadSavedLanguage(paths_, notifier_);
  EXPECT_EQ(index, 1);
  ASSERT_EQ(notifier_.messages.size(), 1u);
  EXPECT_EQ(notifier_.messages[0].kind, RecordingNotifier::Message::kInfoBox);
  EXPECT_EQ(notifier_.messages[0].text,
            "Failed to open file, check whether there is a " + data_.path() + "/Language.cfg path?");

  // Index 1 gives Chinese: the flag is set, built-in texts use their second argument, and 1 is
  // stored as 01 00 00 00.
  EXPECT_EQ(SwitchLanguage(index, paths_, "K41", notifier_), kFlagChinese);
  EXPECT_EQ(chineseUi.load(), 1);
  EXPECT_STREQ(BuiltInText("Tips", "提示"), "提示");
  EXPECT_EQ(UiTextOf("str_ok"), "应用");
  EXPECT_EQ(SavedBytes(), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(notifier_.messages.size(), 1u);
  EXPECT_EQ(ReadSavedLanguage(paths_, notifier_), 1);
}

TEST_F(LanguageTest, ReadSavedLanguage) {
  struct Case {
    std::string bytes;
    int index;
  };
  // The file is read as a little-endian 32-bit value. Extra bytes are ignored, short files are
  // padded with zero ("0D 00" gives 13), an empty file gives the default 1, and FF FF FF FF gives
  // -1.
  const Case cases[] = {
      {std::string("\x02\x00\x00\x00", 4), 2},
      {std::string("\x0C\x00\x00\x00\xFF", 5), 12},  // only 4 bytes count
      {std::string("\x0D\x00", 2), 13},              // short: the rest reads as zero
      {"", 1},                                       // nothing read
      {std::string("\xFF\xFF\xFF\xFF", 4), -1},
  };
  for (const auto& c : cases) {
    test::WriteFile(data_ / "Language.cfg", c.bytes);
    EXPECT_EQ(ReadSavedLanguage(paths_, notifier_), c.index);
  }
  // Only a missing file raises a message; short or odd contents do not.
  EXPECT_TRUE(notifier_.messages.empty());

  // A missing data folder is a missing path too.
  AppPaths gone = paths_;
  gone.dataFolder = data_ / "gone";
  EXPECT_EQ(ReadSavedLanguage(gone, notifier_), 1);
  EXPECT_EQ(notifier_.messages.size(), 1u);
}

TEST_F(LanguageTest, TraditionalChineseKeepsBuiltInTextsEnglish) {
  // Index 12 loads its own texts ("套用") but leaves chineseUi at 0, so built-in texts stay English.
  EXPECT_EQ(SwitchLanguage(12, paths_, "K41", notifier_), 153);
  EXPECT_EQ(chineseUi.load(), 0);
  EXPECT_STREQ(BuiltInText("Tips", "提示"), "Tips");
  EXPECT_EQ(UiTextOf("str_ok"), "套用");
  EXPECT_EQ(SavedBytes(), std::string("\x0C\x00\x00\x00", 4));
}

TEST_F(LanguageTest, IndexOutsideTheTableLoadsNothingButIsSaved) {
  SwitchLanguage(1, paths_, "K41", notifier_);
  ASSERT_EQ(chineseUi.load(), 1);
  // Index 13 returns 0 and clears the Chinese flag. It keeps the texts already loaded, yet is
  // still saved as 0D 00 00 00.
  EXPECT_EQ(SwitchLanguage(13, paths_, "K41", notifier_), 0);
  EXPECT_EQ(chineseUi.load(), 0);
  EXPECT_EQ(UiTextOf("str_ok"), "应用");  // the texts already loaded stay
  EXPECT_EQ(SavedBytes(), std::string("\x0D\x00\x00\x00", 4));
  EXPECT_TRUE(notifier_.messages.empty());
}

TEST_F(LanguageTest, K42BlanksProximityAndBodyLight) {
  // Chinese is loaded first each time so the blanked keys are known to have held text. Index 13
  // shows that the blanking happens even when no file is loaded.
  for (const int index : {2, 5, 13}) {
    SwitchLanguage(1, paths_, "K41", notifier_);
    ASSERT_FALSE(UiTextOf("str_led_body_on").empty());
    SwitchLanguage(index, paths_, "K42", notifier_);
    EXPECT_EQ(UiTextOf("str_proximity_sensing"), "") << index;
    EXPECT_EQ(UiTextOf("str_led_body_on"), "") << index;
    EXPECT_EQ(UiTextOf("str_led_body_off"), "") << index;
    EXPECT_FALSE(UiTextOf("str_led_brightness").empty()) << index;
  }
}

TEST_F(LanguageTest, SaveLanguageIntoAMissingFolderShowsTheMissingPath) {
  SwitchLanguage(2, paths_, "K41", notifier_);
  AppPaths gone = paths_;
  gone.dataFolder = data_ / "gone";
  EXPECT_FALSE(SaveLanguage(gone, 3, notifier_));
  ASSERT_EQ(notifier_.messages.size(), 1u);
  // A missing folder gives a system message with the full path.
  EXPECT_EQ(notifier_.messages[0].kind, RecordingNotifier::Message::kSystem);
  EXPECT_EQ(notifier_.messages[0].text, "File or folder not found: " + data_.path() + "/gone/Language.cfg");
}

TEST_F(LanguageTest, SaveLanguageWithoutAccessShowsAccessDenied) {
  SwitchLanguage(2, paths_, "K41", notifier_);
  const std::string locked = data_ / "locked";
  CreateDirectory(locked);
  test::AsUnprivilegedUser({data_.path()}, [&] {
    // Mode 0500 removes write permission, so Language.cfg cannot be created. Mode 0700 comes back
    // before the checks so the folder can still be removed afterwards.
    chmod(locked.c_str(), 0500);
    AppPaths denied = paths_;
    denied.dataFolder = locked;
    EXPECT_FALSE(SaveLanguage(denied, 3, notifier_));
    chmod(locked.c_str(), 0700);
    ASSERT_EQ(notifier_.messages.size(), 1u);
    // The language text has no place for the path: it follows, with the reason.
    EXPECT_EQ(notifier_.messages[0].text,
              "Access to the file was denied. " + locked + "/Language.cfg (" + std::strerror(EACCES) + ")");
  });
}

TEST_F(LanguageTest, EveryShippedLanguageFileHasAllKeys) {
  std::set<std::string> encodings;
  for (const auto& language : kLanguages) {
    SCOPED_TRACE(language.popupName);
    // substr(8) drops "Language" but keeps the slash, giving "/name.xml" after the shipped folder.
    const std::string path = kShippedLanguages + std::string(language.file).substr(8);
    {
      SharedXmlDocument document;
      ASSERT_TRUE(LoadUiText(path));
      // The parser's result text must report no faults, and the file's encoding is collected for
      // the check after the loop.
      EXPECT_NE(document->Result().find("no faults"), std::string::npos) << document->Result();
      encodings.insert(document->Encoding());
    }
    for (const auto key : UiTextKeys()) EXPECT_FALSE(UiTextOf(key).empty()) << key;
    for (const auto key : kUiTextAddedKeys) EXPECT_FALSE(UiTextOf(key).empty()) << key;
    // The first '%' must start "%s" and no other '%' may follow, so str_msg2 takes exactly one
    // string.
    const std::string msg2 = UiTextOf("str_msg2");
    const auto first = msg2.find("%s");
    ASSERT_NE(first, std::string::npos) << msg2;
    EXPECT_EQ(msg2.find('%', first + 1), std::string::npos) << msg2;
    EXPECT_EQ(msg2.find('%'), first) << msg2;
  }
  // The shipped files exercise the reader's decoders.
  EXPECT_GE(encodings.size(), 5u);
  EXPECT_TRUE(encodings.count("UTF-8") && encodings.count("UTF-16LE"));
}

TEST_F(LanguageTest, ManifestLoadsDoNotInterleaveWithLanguageLoads) {
  const std::string manifest = data_ / "update.xml";
  test::WriteFile(manifest, "<firmware><current>7</current></firmware>");
  std::atomic<int> wrong{0};
  std::thread languageThread([&] {
    for (int i = 0; i < 200; ++i) LoadUiText(program_ / "Language/en.xml");
  });
  // Each pass loads the manifest into the shared document and yields to invite a language load in
  // between. Any value other than "7" counts as a load that came in between.
  std::thread updateThread([&] {
    for (int i = 0; i < 200; ++i) {
      SharedXmlDocument document;
      document->LoadFile(manifest);
      std::this_thread::yield();
      if (LookupText("firmware", "current") != "7") ++wrong;
    }
  });
  languageThread.join();
  updateThread.join();
  EXPECT_EQ(wrong.load(), 0);
  // The last language load still leaves the English texts in the table.
  EXPECT_EQ(UiTextOf("str_ok"), "Apply");
}

}  // namespace
}  // namespace orbeko
