/*
 * These tests check IniFile against real files in a temporary folder. A table of ReadString cases
 * covers section and key matching, trimming, quotes, duplicates, comments, the size limit and
 * byte-order marks. Further tests check ReadInt's fallbacks, and that writes create, replace and
 * delete entries. Writes must keep an existing file's encoding, line ends and unrelated lines. A
 * write that cannot complete must leave the old contents in place.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The size counts characters plus a terminator: size 4 on "abcdef" gives "abc", and size 3 on the
// three two-byte letters of length_limit_utf8 gives two letters (four bytes), not three bytes.
struct ReadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  const char* def;
  std::size_t size;
  std::string expected;
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsLikeTheProfileCalls) {
  const ReadCase& c = GetParam();
  TempDir dir;
  WriteFile(dir / "a.ini", c.file);
  EXPECT_EQ(IniFile(dir / "a.ini").ReadString(c.section, c.key, c.def, c.size), c.expected);
}

// CRLF line ends here check that the carriage return is not left on the value.
const std::string kModel = "[Orbeko]\r\nDeviceModel=K410\r\n";
// The length is given because the literal holds NUL bytes that would end a plain C string. The
// file starts with a little-endian UTF-16 BOM; its read case asks with a different letter case for
// section and key.
const std::string kUtf16 = std::string("\xFF\xFE[\0O\0]\0\n\0k\0=\0\xE4\x00\n\0", 18);

INSTANTIATE_TEST_SUITE_P(
    Table, IniReadTest,
    ::testing::Values(ReadCase{"plain", kModel, "Orbeko", "DeviceModel", "NULL", 260, "K410"},
                      ReadCase{"section_case", kModel, "ORBEKO", "devicemodel", "NULL", 260, "K410"},
                      ReadCase{"missing_key", kModel, "Orbeko", "Other", "NULL", 260, "NULL"},
                      ReadCase{"missing_section", kModel, "Other", "DeviceModel", "NULL", 260, "NULL"},
                      ReadCase{"default_trailing_blanks", kModel, "Other", "k", "dflt  ", 260, "dflt"},
                      ReadCase{"spaces_trimmed", "[ s ]\n  key  =  some value  \n", "s", "key", "", 260, "some value"},
                      ReadCase{"double_quotes", "[s]\nk=\" padded \"\n", "s", "k", "", 260, " padded "},
                      ReadCase{"single_quotes", "[s]\nk='x'\n", "s", "k", "", 260, "x"},
                      ReadCase{"unmatched_quote_kept", "[s]\nk=\"x\n", "s", "k", "", 260, "\"x"},
                      ReadCase{"first_section_wins", "[s]\nk=1\n[s]\nk=2\n", "s", "k", "", 260, "1"},
                      ReadCase{"first_key_wins", "[s]\nk=1\nK=2\n", "s", "k", "", 260, "1"},
                      ReadCase{"key_not_from_next_section", "[s]\n[t]\nk=1\n", "s", "k", "d", 260, "d"},
                      ReadCase{"comment_ignored", "[s]\n;k=1\nk=2\n", "s", "k", "", 260, "2"},
                      ReadCase{"empty_value", "[s]\nk=\n", "s", "k", "d", 260, ""},
                      ReadCase{"equals_in_value", "[s]\nk=a=b\n", "s", "k", "", 260, "a=b"},
                      ReadCase{"length_limit", "[s]\nk=abcdef\n", "s", "k", "", 4, "abc"},
                      ReadCase{"length_limit_default", "", "s", "k", "abcdef", 3, "ab"},
                      ReadCase{"length_limit_utf8", "[s]\nk=\xC3\xA4\xC3\xB6\xC3\xBC\n", "s", "k", "", 3,
                               "\xC3\xA4\xC3\xB6"},
                      ReadCase{"size_zero", "[s]\nk=v\n", "s", "k", "d", 0, ""},
                      ReadCase{"no_final_newline", "[s]\nk=v", "s", "k", "", 260, "v"},
                      ReadCase{"utf8_bom", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "", 260, "v"},
                      ReadCase{"utf16le_bom", kUtf16, "o", "K", "", 260, "\xC3\xA4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFileTest, MissingFileGivesDefault) {
  TempDir dir;
  IniFile ini(dir / "none.ini");
  EXPECT_EQ(ini.ReadString("Orbeko", "DeviceModel", "NULL"), "NULL");
  EXPECT_EQ(ini.ReadInt("s", "k", 7), 7);
}

// Only a missing key gives the default. A leading number is taken, so "-3x" gives -3, while text
// with no number or an empty value gives 0.
TEST(IniFileTest, ReadInt) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[s]\na=42\nb=-3x\nc=abc\nd=\n");
  IniFile ini(dir / "a.ini");
  EXPECT_EQ(ini.ReadInt("s", "a", 0), 42);
  EXPECT_EQ(ini.ReadInt("s", "b", 0), -3);
  EXPECT_EQ(ini.ReadInt("s", "c", 9), 0);
  EXPECT_EQ(ini.ReadInt("s", "d", 9), 0);
  EXPECT_EQ(ini.ReadInt("s", "e", 9), 9);
}

// The first write creates the file with bare newlines. A new section is placed after a blank line.
// nullopt removes a key, and DeleteSection matches "second" whatever its case. The blank line that
// stood before the deleted section remains.
TEST(IniFileTest, WriteCreatesReplacesAndDeletes) {
  TempDir dir;
  IniFile ini(dir / "DeviceModel.ini");
  ASSERT_TRUE(ini.WriteString("Orbeko", "DeviceModel", "K41"));
  EXPECT_EQ(ReadFile(ini.path()), "[Orbeko]\nDeviceModel=K41\n");
  ASSERT_TRUE(ini.WriteString("ORBEKO", "devicemodel", "K410"));  // names match case-insensitively
  ASSERT_TRUE(ini.WriteString("Orbeko", "Other", "1"));
  ASSERT_TRUE(ini.WriteString("Second", "x", "y"));
  EXPECT_EQ(ReadFile(ini.path()), "[Orbeko]\nDeviceModel=K410\nOther=1\n\n[Second]\nx=y\n");
  ASSERT_TRUE(ini.WriteString("Orbeko", "Other", std::nullopt));
  ASSERT_TRUE(ini.DeleteSection("second"));
  EXPECT_EQ(ReadFile(ini.path()), "[Orbeko]\nDeviceModel=K410\n\n");
  EXPECT_EQ(ini.ReadString("Orbeko", "DeviceModel", "NULL"), "K410");
}

TEST(IniFileTest, WriteKeepsEncodingLineEndsAndOtherLines) {
  TempDir dir;
  WriteFile(dir / "w.ini", "; made on Windows\r\n[s]\r\nk=1\r\n\r\n[t]\r\nz=2\r\n");
  IniFile ini(dir / "w.ini");
  ASSERT_TRUE(ini.WriteString("s", "n", "new"));
  // The new key goes after the section's last key, before its blank line, and uses the file's CRLF
  // ends.
  EXPECT_EQ(ReadFile(ini.path()), "; made on Windows\r\n[s]\r\nk=1\r\nn=new\r\n\r\n[t]\r\nz=2\r\n");

  WriteFile(dir / "u.ini", kUtf16);
  IniFile wide(dir / "u.ini");
  ASSERT_TRUE(wide.WriteString("O", "k", "\xC3\xB6"));
  const std::string bytes = ReadFile(wide.path());
  ASSERT_GE(bytes.size(), 2u);
  // The UTF-16 file keeps its BOM after a write, and the value reads back as the same UTF-8.
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(wide.ReadString("o", "k", ""), "\xC3\xB6");
}

TEST(IniFileTest, FailedWriteLeavesFileAlone) {
  TempDir dir;
  WriteFile(dir / "a.ini", "[s]\nk=1\n");
  test::AsUnprivilegedUser({dir.path()}, [&] {
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_FALSE(IniFile(dir / "a.ini").WriteString("s", "k", "2"));
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(ReadFile(dir / "a.ini"), "[s]\nk=1\n");
  });
}

}  // namespace
}  // namespace orbeko
