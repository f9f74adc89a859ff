#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/FileUtil.h"
#include "platform/HexText.h"
#include "platform/ManualResetEvent.h"
#include "platform/TextUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(FileUtilTest, AtomicWriteReplacesWholeFileAndKeepsMode) {
  TempDir dir;
  const std::string path = dir / "Profile1.cfg";
  WriteFile(path, std::string(100, 'a'));
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomic(path, "bb", 2));
  EXPECT_EQ(ReadFile(path), "bb");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileUtilTest, FailedWriteLeavesNoTraceAndOldFileIntact) {
  TempDir dir;
  EXPECT_FALSE(WriteFileAtomic(dir / "missing/sub/x.cfg", "x", 1));
  EXPECT_FALSE(DirectoryExists(dir / "missing"));
  // The target is a folder: rename fails, the temporary file must not stay behind.
  ASSERT_TRUE(CreateDirectory(dir / "folder"));
  EXPECT_FALSE(WriteFileAtomic(dir / "folder", "x", 1));
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 0);
}

TEST(FileUtilTest, RecordReadZeroFillsShortAndCutsLongFiles) {
  TempDir dir;
  unsigned char record[4];
  WriteFile(dir / "short", "\x01\x02");
  EXPECT_EQ(ReadRecordFile(dir / "short", record, 4), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 4), std::string("\x01\x02\0\0", 4));
  WriteFile(dir / "long", "abcdefgh");
  EXPECT_EQ(ReadRecordFile(dir / "long", record, 4), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record), 4), "abcd");
  EXPECT_EQ(ReadRecordFile(dir / "none", record, 4), -1);
}

// A handed-over descriptor is used only as it was opened: a read-only one cannot be written through,
// a pipe is never waited on, and a read starts at the file's start whatever the sender's offset.
TEST(FileUtilTest, HandedOverDescriptorsAreUsedOnlyAsOpened) {
  TempDir dir;
  const std::string path = dir / "export.cfg";
  WriteFile(path, "old contents, longer");
  struct Case {
    int flags;
    bool readable;
    bool writable;
  };
  for (const Case& c : {Case{O_RDONLY, true, false}, Case{O_WRONLY, false, true}, Case{O_RDWR, true, true}}) {
    SCOPED_TRACE(c.flags);
    WriteFile(path, "old contents, longer");
    const int fd = ::open(path.c_str(), c.flags | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::lseek(fd, 5, SEEK_SET);
    int error = 0;
    const auto read = ReadFileBytes(FileRef(fd, "shown"), 100, &error);
    EXPECT_EQ(read.has_value(), c.readable);
    if (read) {
      EXPECT_EQ(std::string(read->begin(), read->end()), "old contents, longer");
    } else {
      EXPECT_EQ(error, EBADF);
    }
    EXPECT_EQ(WriteWholeFile(FileRef(fd, "shown"), "new", 3, &error), c.writable);
    EXPECT_EQ(ReadFile(path), c.writable ? "new" : "old contents, longer");
    ::close(fd);
  }
  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
  int error = 0;
  EXPECT_FALSE(ReadFileBytes(FileRef(pipe[0], "pipe"), 100, &error));
  EXPECT_EQ(error, EINVAL);
  EXPECT_FALSE(WriteWholeFile(FileRef(pipe[1], "pipe"), "x", 1, &error));
  EXPECT_EQ(error, EINVAL);
  ::close(pipe[0]);
  ::close(pipe[1]);
}

TEST(TextUtilTest, FormatTextFillsPlaceholdersInOrder) {
  struct Case {
    const char* pattern;
    std::string expected;
  } cases[] = {
      {"%s export success!", "a.cfg export success!"},
      {"%s and %d", "a.cfg and 7"},
      {"100%% %s", "100% a.cfg"},
      {"%s %s %s", "a.cfg 7 "},  // a missing argument leaves the placeholder empty
      {"%x %", "%x %"},          // anything else stays as it is
      {"no placeholder", "no placeholder"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatText(c.pattern, {"a.cfg", 7}), c.expected) << c.pattern;
  // A text that itself holds placeholders is inserted as it is, never read as a pattern.
  EXPECT_EQ(FormatText("%s!", {"%s%d%n"}), "%s%d%n!");
}

TEST(TextUtilTest, Utf16FieldsRoundTripAndTruncate) {
  char16_t field[5];
  Utf8ToFixedUtf16("K41\xE4\xB8\xAD", field, 5);  // "K41中"
  EXPECT_EQ(FixedUtf16ToUtf8(field, 5), "K41\xE4\xB8\xAD");
  EXPECT_EQ(field[4], u'\0');
  Utf8ToFixedUtf16("abcdefgh", field, 5);
  EXPECT_EQ(FixedUtf16ToUtf8(field, 5), "abcd");
  // A surrogate pair is never cut in half.
  Utf8ToFixedUtf16("abc\xF0\x9F\x98\x80", field, 5);
  EXPECT_EQ(FixedUtf16ToUtf8(field, 5), "abc");
  // An unterminated field stops at its end.
  const char16_t full[3] = {u'x', u'y', u'z'};
  EXPECT_EQ(FixedUtf16ToUtf8(full, 3), "xyz");
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
}

// Ids as the kernel writes them read as numbers; anything around or inside the digits, or more digits
// than allowed, reads as none.
TEST(TextUtilTest, ParseHexTakesWholeHexNumbersOnly) {
  struct Case {
    const char* text;
    std::size_t maxDigits;
    std::optional<std::uint64_t> value;
  };
  const Case cases[] = {
      {"3a5c", 16, 0x3A5C},
      {"3A5C", 16, 0x3A5C},
      {"00003A5c", 8, 0x3A5C},
      {"0", 1, 0},
      {"ffffffffffffffff", 16, 0xFFFFFFFFFFFFFFFF},
      {"", 16, std::nullopt},
      {"3a5c\n", 16, std::nullopt},
      {" 3a5c", 16, std::nullopt},
      {"\t3a5c", 16, std::nullopt},
      {"0x3a5c", 16, std::nullopt},
      {"-1", 16, std::nullopt},
      {"+1", 16, std::nullopt},
      {"3a5g", 16, std::nullopt},
      {"3a:5c", 16, std::nullopt},
      {"000003A5C", 8, std::nullopt},
      {"12345", 4, std::nullopt},
      {"10000000000000000", 16, std::nullopt},
      {"10000000000000000", 99, std::nullopt},  // never more than 64 bits
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHex(c.text, c.maxDigits), c.value) << '"' << c.text << '"';
  EXPECT_EQ(ParseHex(std::string_view("7316\0", 5)), std::nullopt) << "an embedded NUL";
}

TEST(ManualResetEventTest, StaysSetUntilReset) {
  ManualResetEvent e;
  EXPECT_FALSE(e.WaitFor(std::chrono::milliseconds(1)));
  e.Set();
  EXPECT_TRUE(e.WaitFor(std::chrono::milliseconds(0)));
  EXPECT_TRUE(e.WaitFor(std::chrono::milliseconds(0)));
  e.Reset();
  EXPECT_FALSE(e.IsSet());
}

}  // namespace
}  // namespace orbeko
