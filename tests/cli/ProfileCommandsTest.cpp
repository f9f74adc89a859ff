// orbeko-ctl profile show / export / import, run as a user would.
#include <gtest/gtest.h>

#include <cstring>

#include "cli/CtlRunner.h"
#include "config/ProfileState.h"
#include "platform/FileUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// One home exports its profile, a byte edit stands in for another installation's change, and a
// second, empty home imports the file and shows it.
TEST(ProfileCommandsTest, ExportShowAndImportBetweenInstallations) {
  test::TempDir mine, theirs;
  const std::string file = mine / "exported.cfg";

  CtlRun r = Ctl(mine.path(), "profile export '" + file + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(file + " export success!"), std::string::npos) << r.output;
  // The exported file has a fixed size, checked exactly.
  EXPECT_EQ(test::ReadFile(file).size(), 33328u);

  r = Ctl(mine.path(), "profile show '" + file + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("exported profile"), std::string::npos);
  EXPECT_NE(r.output.find("750 1000 1500 2000 3000"), std::string::npos);
  EXPECT_NE(r.output.find("device 07 00 03 00"), std::string::npos);

  // Change the exported profile as another installation would have it, then import it there.
  std::string bytes = test::ReadFile(file);
  const std::int32_t dpi = 1600;
  // Writes one int32 at dpiLevels' offset in the raw file, which assumes the file's bytes are laid
  // out as a ProfileConfig from byte 0.
  std::memcpy(bytes.data() + offsetof(ProfileConfig, dpiLevels), &dpi, 4);
  test::WriteFile(file, bytes);
  r = Ctl(theirs.path(), "profile import '" + file + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(file + " import success!"), std::string::npos) << r.output;

  r = Ctl(theirs.path(), "profile show");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("1600 1000 1500 2000 3000"), std::string::npos) << r.output;
  // Showing from the importing home must not complain about an unopened store, which proves the
  // import wrote the store file.
  EXPECT_EQ(r.output.find("Failed to open file"), std::string::npos) << "the import saved the store";
}

// Bad files and a failed export exit with 1. A missing subcommand, a missing path and an unknown
// subcommand are usage errors and exit with 2.
TEST(ProfileCommandsTest, BadFilesAndUsage) {
  test::TempDir dir;
  test::WriteFile(dir / "short.cfg", "abc");
  CtlRun r = Ctl(dir.path(), "profile import '" + (dir / "short.cfg") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find((dir / "short.cfg") + " is an invaild Profile!"), std::string::npos) << r.output;
  r = Ctl(dir.path(), "profile show '" + (dir / "short.cfg") + "'");
  EXPECT_EQ(r.status, 1);
  // The export fails because the parent folders do not exist.
  r = Ctl(dir.path(), "profile export '" + (dir / "no/folder/x.cfg") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("export failed!"), std::string::npos);
  EXPECT_EQ(Ctl(dir.path(), "profile").status, 2);
  EXPECT_EQ(Ctl(dir.path(), "profile export").status, 2);
  EXPECT_EQ(Ctl(dir.path(), "profile rename x").status, 2);
}

// A file that is no record (shown or imported) keeps the documented line and says why after it: the system's reason,
// the size, or the offset that is wrong.
TEST(ProfileCommandsTest, FilesThatAreNoRecordSayWhy) {
  test::TempDir dir;
  test::WriteFile(dir / "twelve.cfg", "twelve bytes");
  // This file has the full profile size but the wrong first four bytes: 'a' is 0x61, so the check
  // reads 0x61616161.
  test::WriteFile(dir / "text.cfg", std::string(25308, 'a'));
  struct Case {
    std::string args;
    std::string line;
  } cases[] = {
      {"profile show /nonexistent.cfg",
       "orbeko-ctl: /nonexistent.cfg is an invaild Profile! (No such file or directory)"},
      {"profile show '" + (dir / "twelve.cfg") + "'",
       "orbeko-ctl: " + (dir / "twelve.cfg") + " is an invaild Profile! (12 bytes where a profile has 25308)"},
      {"profile show '" + (dir / "text.cfg") + "'",
       "orbeko-ctl: " + (dir / "text.cfg") +
           " is an invaild Profile! (0x61616161 at offset 0 where a profile has 0x80807316)"},
      {"profile import /nonexistent.cfg",
       "orbeko-ctl: /nonexistent.cfg is an invaild Profile! (No such file or directory)"},
      {"profile import '" + (dir / "twelve.cfg") + "'",
       "orbeko-ctl: " + (dir / "twelve.cfg") + " is an invaild Profile! (12 bytes where a profile has 25308)"},
      {"macro import /dev/null",
       "orbeko-ctl: /dev/null is an invaild Profile! (0 bytes where a macro record has 4104)"},
  };
  for (const Case& c : cases) {
    // Each case runs in a fresh, empty home, and its whole output must be exactly the one expected
    // line.
    test::TempDir home;
    const CtlRun r = Ctl(home.path(), c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.output, c.line + "\n") << c.args;
  }
}

// With nothing stored, show prints the default profile (which contains "Click") and must not
// create the ORBEKO folder.
TEST(ProfileCommandsTest, ShowWritesNothing) {
  test::TempDir dir;
  const CtlRun r = Ctl(dir.path(), "profile show");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Click"), std::string::npos);
  EXPECT_FALSE(DirectoryExists(dir / "ORBEKO"));
}

}  // namespace
}  // namespace orbeko
