// orbeko-ctl apply and macro commands on the emulated mouse, run as a user would.
#include <gtest/gtest.h>

#include <cstring>

#include "cli/CtlRunner.h"
#include "config/MacroRecord.h"
#include "config/ProfileConfig.h"
#include "platform/FileUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// Each run gets a fresh temporary folder as XDG_DATA_HOME, so apply finds no saved profile and
// falls back to the default one; --trace-hid puts every report sent to the emulated mouse into the
// output searched below.
TEST(ApplyCommandsTest, ApplyOnAFreshDataFolderSendsTheDefaultProfileAndSavesIt) {
  test::TempDir dir;
  const CtlRun r = Ctl(dir.path(), "--emulate --trace-hid apply");
  ASSERT_EQ(r.status, 0) << r.output;
  // The button map and the DPI table, byte for byte.
  EXPECT_NE(r.output.find("hid set-feature 06 12 01 00 40"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("hid output 06 01 00 f0 00 01 00 f1 00 01 00 f2 00 07 00 03 00 01 00 f3 00 01 00 f4 00 00 "
                          "00 00 00 0c 00 03 00"),
            std::string::npos);
  EXPECT_NE(r.output.find("hid output 06 03 04 06 08 0c 80 80 80 03 04 06 08 0c 80 80 80"), std::string::npos);
  EXPECT_NE(r.output.find("Profile 1 written to the mouse and saved."), std::string::npos);
  ProfileStore store;
  // Comparing the count with sizeof store checks that ConfigInfo.cfg holds one whole record, not
  // merely that it exists.
  ASSERT_EQ(ReadRecordFile(dir / "ORBEKO/7316/Profile/ConfigInfo.cfg", &store, sizeof store),
            static_cast<long>(sizeof store));
  EXPECT_EQ(store.slots[0].slotMagic, kSlotMagic);
  EXPECT_EQ(store.slots[0].active, 1);
  // The profile is saved as a raw ProfileConfig record, so the file size must equal the struct
  // size exactly.
  EXPECT_EQ(test::ReadFile(dir / "ORBEKO/7316/Profile/Profile1.cfg").size(), sizeof(ProfileConfig));
}

TEST(ApplyCommandsTest, MacroImportListExportAndApply) {
  test::TempDir dir;
  MacroRecord m;
  // Zeroing first makes every byte of the record fixed, padding included, because the whole struct
  // is written raw below and the exported copy is later compared with it byte for byte.
  std::memset(&m, 0, sizeof m);
  m.size = 4108;
  m.magic = kMacroMagic;
  m.id = 0x03001234;
  m.loop = 2;
  m.count = 2;
  m.events[0] = MakeMacroEvent(kMacroKeyDown, 0x41);
  m.events[1] = MakeMacroEvent(kMacroKeyUp, 0x41);
  m.SetName("Grenade");
  // The macro file is the raw bytes of the record, the format macro import reads.
  test::WriteFile(dir / "grenade.cfg", std::string(reinterpret_cast<const char*>(&m), sizeof m));

  CtlRun r = Ctl(dir.path(), "macro import '" + (dir / "grenade.cfg") + "'");
  ASSERT_EQ(r.status, 0) << r.output;
  // Importing the same record a second time still exits with 0 and says so in its output.
  r = Ctl(dir.path(), "macro import '" + (dir / "grenade.cfg") + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("already in the macro library"), std::string::npos) << r.output;
  r = Ctl(dir.path(), "macro list");
  EXPECT_NE(r.output.find("0x03001234 3     Counter-Strike: Global Offensive   Grenade"), std::string::npos)
      << r.output;
  r = Ctl(dir.path(), "macro export 0x03001234 '" + (dir / "out.cfg") + "'");
  EXPECT_EQ(r.status, 0) << r.output;
  // Export must reproduce the imported file byte for byte.
  EXPECT_EQ(test::ReadFile(dir / "out.cfg"), test::ReadFile(dir / "grenade.cfg"));
  // An id that parses but is not in the library exits with 1, while an id that does not parse
  // exits with 2, the usage-error status used in UsageErrors.
  EXPECT_EQ(Ctl(dir.path(), "macro export 0x0300FFFF x.cfg").status, 1);
  EXPECT_EQ(Ctl(dir.path(), "macro export nonsense x.cfg").status, 2);

  // Assign the macro to the forward button in profile 1 and apply: its stream goes to device slot 1.
  ASSERT_EQ(Ctl(dir.path(), "profile show").status, 0);
  // This first apply creates Profile1.cfg and ConfigInfo.cfg, which the edits below read and
  // rewrite.
  ASSERT_EQ(Ctl(dir.path(), "--emulate apply").status, 0);
  const std::string profilePath = dir / "ORBEKO/7316/Profile/Profile1.cfg";
  ProfileConfig profile;
  ASSERT_EQ(ReadRecordFile(profilePath, &profile, sizeof profile), static_cast<long>(sizeof profile));
  // The macro id is set in both the profile's button entry and the store's macro id table for slot
  // 0 before the traced apply.
  profile.buttons[3].functionCode = kFunctionMacro;
  profile.buttons[3].macroId = m.id;
  ASSERT_TRUE(WriteFileAtomic(profilePath, &profile, sizeof profile));
  ProfileStore store;
  const std::string storePath = dir / "ORBEKO/7316/Profile/ConfigInfo.cfg";
  ASSERT_EQ(ReadRecordFile(storePath, &store, sizeof store), static_cast<long>(sizeof store));
  store.slots[0].buttonMacroIds[3] = m.id;
  ASSERT_TRUE(WriteFileAtomic(storePath, &store, sizeof store));

  // The second apply runs with the edited files, so the trace now carries the macro download as
  // well as the button map.
  r = Ctl(dir.path(), "--emulate --trace-hid apply");
  ASSERT_EQ(r.status, 0) << r.output;
  // The download announces slot 1 and then sends the stream: loop 00 02, press A (01 04), release A (81 04).
  EXPECT_NE(r.output.find("hid set-feature 06 13 01"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("hid output 06 00 02 01 04 81 04 00"), std::string::npos) << r.output;
  // Button 3 sits in map slot 5: 09 00 01 21 (slot 1, size 33).
  EXPECT_NE(r.output.find("01 00 f3 00 09 00 01 21"), std::string::npos) << r.output;
}

// A profile slot never saved has no file yet: applying it takes the factory profile, at the first try.
TEST(ApplyCommandsTest, ASlotWithoutAFileAppliesTheFactoryProfile) {
  // This apply only sets up the data folder; slot 3 is never saved, so Profile3.cfg does not exist
  // when the second command runs.
  test::TempDir dir;
  ASSERT_EQ(Ctl(dir.path(), "--emulate apply").status, 0);
  const CtlRun r = Ctl(dir.path(), "--emulate apply --slot 3");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("Profile 3 written to the mouse and saved."), std::string::npos) << r.output;
  // The missing file must not be reported as an open failure: the factory profile is used without
  // a failed read first.
  EXPECT_EQ(r.output.find("Failed to open file"), std::string::npos) << r.output;
  ProfileConfig profile;
  ASSERT_EQ(ReadRecordFile(dir / "ORBEKO/7316/Profile/Profile3.cfg", &profile, sizeof profile),
            static_cast<long>(sizeof profile));
  EXPECT_EQ(profile.magic, kProfileMagic);
}

// None of these passes --emulate; each is expected to exit with 2: slot 9, an extra argument after
// apply, macro without a subcommand, and an extra argument after macro list.
TEST(ApplyCommandsTest, UsageErrors) {
  test::TempDir dir;
  EXPECT_EQ(Ctl(dir.path(), "apply --slot 9").status, 2);
  EXPECT_EQ(Ctl(dir.path(), "apply extra").status, 2);
  EXPECT_EQ(Ctl(dir.path(), "macro").status, 2);
  EXPECT_EQ(Ctl(dir.path(), "macro list extra").status, 2);
}

}  // namespace
}  // namespace orbeko
