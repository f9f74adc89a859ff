// orbeko-ctl lang-check: what a translator sees for a language file.
#include "cli/LangCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "config/UiText.h"
#include "support/TestSupport.h"

namespace orbeko::ctl {
namespace {

// Exit status of one LangCheck call, with everything it wrote to its standard-output and error
// streams captured as text.
struct CheckRun {
  int status;
  std::string out;
  std::string err;
};

// Reads the whole temporary file back into a string and closes it. The rewind is needed because
// LangCheck leaves the position at the end of what it wrote. After this call the FILE pointer is
// closed and must not be used.
std::string Drain(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

// Hands LangCheck two anonymous temporary files instead of the real streams, so the tests can
// compare its output exactly. Both files are read only after LangCheck has returned.
CheckRun LangCheckRun(const std::vector<std::string>& args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int status = LangCheck(args, out, err);
  return {status, Drain(out), Drain(err)};
}

// A file with every key, texts "text of <key>", with one changed by `edit`.
// Every key the loader reads, the table's and the added ones, in loader order.
std::vector<std::string_view> AllKeys() {
  // The table's keys come first and kUiTextAddedKeys after them, which is the order
  // DumpPrintsEveryKeyInLoaderOrder expects to see.
  std::vector<std::string_view> keys(UiTextKeys().begin(), UiTextKeys().end());
  keys.insert(keys.end(), kUiTextAddedKeys.begin(), kUiTextAddedKeys.end());
  return keys;
}

// `skip` leaves out one key to provoke a "missing" report, and `extra` goes just before the
// closing tag. str_msg2 gets "Missing: %s" because the check demands exactly one %s in it. Every
// other key gets "text of <key>".
std::string FullFile(const std::string& extra = "", const std::string& skip = "") {
  std::string xml = "<config>";
  for (const auto key : AllKeys()) {
    if (key == skip) continue;
    const std::string k(key);
    xml += "<" + k + ">" + (k == "str_msg2" ? "Missing: %s" : "text of " + k) + "</" + k + ">";
  }
  return xml + extra + "</config>";
}

// All twelve shipped language files go to a single LangCheck call, and a passing run must print
// nothing at all on either stream.
TEST(LangCheckTest, ShippedFilesAreComplete) {
  std::vector<std::string> files;
  for (const char* name : {"sc", "en", "fre", "kor", "ger", "ita", "span", "dutch", "pt", "rus", "ukr", "tw"}) {
    files.push_back(std::string(ORBEKO_LANGUAGE_DIR) + "/" + name + ".xml");
  }
  const CheckRun run = LangCheckRun(files);
  EXPECT_EQ(run.status, kExitOk) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST(LangCheckTest, ReportsMissingAndEmptyKeysAndABadFormat) {
  test::TempDir dir;
  const std::string file = dir / "fr.xml";
  // This file has three faults: str_sts is absent, str_ok holds only blanks with an empty
  // `<str_ok2/>` inserted after it, and str_msg2 has an extra %d. The expected output reports only
  // the first and the last.
  std::string xml = FullFile("", "str_sts");
  const std::string ok = "<str_ok>text of str_ok</str_ok>";
  xml.replace(xml.find(ok), ok.size(), "<str_ok>  </str_ok><str_ok2/>");
  const std::string msg2 = "<str_msg2>Missing: %s</str_msg2>";
  xml.replace(xml.find(msg2), msg2.size(), "<str_msg2>%s or %d</str_msg2>");
  test::WriteFile(file, xml);

  CheckRun run = LangCheckRun({file});
  EXPECT_EQ(run.status, kExitFailure);
  // The missing-key line comes before the placeholder line, and each line is prefixed with the
  // file path.
  EXPECT_EQ(run.out,
            file + ": missing str_sts\n" + file + ": str_msg2 must hold exactly one %s and no other placeholder\n");

  // Whitespace is text: the program would show it, so it is not reported as empty.
  xml.replace(xml.find("<str_ok>  </str_ok>"), 19, "<str_ok></str_ok>");
  // The 19 in the replace above is the length of the blank element: 8 for <str_ok>, 2 spaces, and
  // 9 for </str_ok>. The whole element becomes an empty one before the file is written again.
  test::WriteFile(file, xml);
  run = LangCheckRun({file});
  // This only searches for the line, because the same run still reports str_sts and str_msg2 as
  // well.
  EXPECT_NE(run.out.find(file + ": empty str_ok\n"), std::string::npos) << run.out;

  // The keys added beyond the table are checked as well.
  test::WriteFile(file, FullFile("", "str_rules_add"));
  run = LangCheckRun({file});
  // The added key is the only fault in this file, so the output is exactly one line.
  EXPECT_EQ(run.out, file + ": missing str_rules_add\n");
}

TEST(LangCheckTest, DumpPrintsEveryKeyInLoaderOrder) {
  test::TempDir dir;
  const std::string file = dir / "en.xml";
  std::string xml = FullFile();
  const std::string main = "<str_main>text of str_main</str_main>";
  // The new text holds a real newline, a real tab and a single backslash. The dump must escape all
  // three.
  xml.replace(xml.find(main), main.size(), "<str_main>two\nlines\tand a \\</str_main>");
  test::WriteFile(file, xml);

  const CheckRun run = LangCheckRun({"--dump", file});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  std::string expected;
  for (const auto key : AllKeys()) {
    const std::string k(key);
    // In C++ source, "two\\nlines\\tand a \\\\" is the literal text two\nlines\tand a \\, with one
    // "key<TAB>text" line printed per key.
    const std::string text = k == "str_main"   ? "two\\nlines\\tand a \\\\"
                             : k == "str_msg2" ? "Missing: %s"
                                               : "text of " + k;
    expected += k + "\t" + text + "\n";
  }
  EXPECT_EQ(run.out, expected);
}

TEST(LangCheckTest, UnreadableFilesAndUsage) {
  test::TempDir dir;
  const std::string good = dir / "good.xml";
  test::WriteFile(good, FullFile());
  // The unreadable file comes first in the list, ahead of a good one, so the test can see that
  // processing carries on after it.
  const CheckRun run = LangCheckRun({"--dump", dir / "none.xml", good});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err, dir / "none.xml: cannot be read: No such file or directory\n");
  // Offset 0 means the unreadable file's "==> path <==" header is still printed, and it is the
  // very first output. Its reason goes to err only.
  EXPECT_EQ(run.out.find("==> " + dir / "none.xml" + " <==\n"), 0u);
  EXPECT_NE(run.out.find("==> " + good + " <==\nstr_main\ttext of str_main\n"), std::string::npos);

  // Both no arguments at all and an unknown option count as usage errors.
  EXPECT_EQ(LangCheckRun({}).status, kExitUsage);
  EXPECT_EQ(LangCheckRun({"--all", good}).status, kExitUsage);
}

}  // namespace
}  // namespace orbeko::ctl
