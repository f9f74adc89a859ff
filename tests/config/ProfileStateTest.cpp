/*
 * Tests ProfileState, which holds the current profile in memory, reads and writes per-slot
 * Profile<n>.cfg files and a store of slot records in one Profile folder, and picks the start
 * profile from that store. At start LoadProfileStore takes the first slot marked in use and active
 * whose file loads, moves a rejected file aside and rewrites it with defaults, and otherwise falls
 * back to slot 0. SwitchProfile, SaveAfterWrite, export, import and RestoreDefaults then change
 * memory, files and the per-button macro table. The fixture writes files byte for byte so the
 * tests can check the exact layout on disk, the notices raised and which edits count as unapplied.
 */
#include "config/ProfileState.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "config/FileMessages.h"
#include "config/FunctionCatalogue.h"
#include "config/UiText.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::ReadFile;
using test::RecordingNotifier;
using test::TempDir;
using test::WriteFile;

// Reads a native-order 32-bit value at a byte offset; memcpy avoids an unaligned read, and offset
// + 4 must lie within bytes.
std::uint32_t U32At(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// Copies units UTF-16 code units (2 bytes each) from a byte offset and converts that fixed-width
// field to UTF-8; offset + 2 × units must lie within bytes.
std::string Utf16At(const std::string& bytes, std::size_t offset, std::size_t units) {
  std::u16string s(units, u'\0');
  std::memcpy(s.data(), bytes.data() + offset, units * 2);
  return FixedUtf16ToUtf8(s.data(), units);
}

class ProfileStateTest : public ::testing::Test {
 protected:
  ProfileStateTest() : state_(dir_.path(), notifier_) {}

  // Profile files live in a Profile folder under the temporary data folder.
  std::string Path(const std::string& name) const { return dir_ / ("Profile/" + name); }

  // A profile file whose first DPI level tells it apart.
  void WriteProfile(int slot, std::int32_t firstDpi, std::uint32_t magic = kProfileMagic) {
    ProfileConfig p;
    FillDefaultProfile(p);
    p.magic = magic;
    p.dpiLevels[0] = firstDpi;
    // Starting from the defaults, only magic and the first DPI level differ; a failing ASSERT here
    // leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(CreateDirectories(dir_ / "Profile"));
    // ProfilePath numbers files from 1: slot 2 is Profile3.cfg.
    ASSERT_TRUE(WriteFileAtomic(state_.ProfilePath(slot), &p, sizeof p));
  }

  void WriteStore(const ProfileStore& store) {
    ASSERT_TRUE(CreateDirectories(dir_ / "Profile"));
    ASSERT_TRUE(WriteFileAtomic(state_.StorePath(), &store, sizeof store));
  }

  // Zeroed store: no slot marked in use, none active, no macro ids.
  static ProfileStore EmptyStore() {
    ProfileStore s;
    std::memset(&s, 0, sizeof s);
    return s;
  }

  TempDir dir_;
  RecordingNotifier notifier_;
  ProfileState state_;
};

TEST_F(ProfileStateTest, FirstStartWritesTheDefaultProfileWithTheExactLayout) {
  // With no files at all, loading raises one info box naming the missing file and writes the
  // default profile for slot 0.
  state_.LoadProfileStore();
  ASSERT_EQ(notifier_.messages.size(), 1u);
  EXPECT_EQ(notifier_.messages[0].kind, RecordingNotifier::Message::kInfoBox);
  EXPECT_EQ(notifier_.messages[0].text,
            "Failed to open file, check whether there is a " + Path("ConfigInfo.cfg") + " path?");
  EXPECT_EQ(state_.currentSlot(), 0);
  EXPECT_EQ(state_.SelectedProfileButtons(), 0u);

  const std::string file = ReadFile(Path("Profile1.cfg"));
  // 25308 bytes: a 4-byte magic, eight button blocks of 3148 bytes from offset 4 ending at 4 + 8 ×
  // 3148 = 25188, eight 4-byte DPI levels from 25188, and fields up to 25304 + 4 = 25308.
  ASSERT_EQ(file.size(), 25308u);
  EXPECT_EQ(U32At(file, 0), 0x80807316u);
  const std::int32_t codes[] = {1, 4, 2, 8, 16, 11, 22, 20};
  const char* names[] = {"Click", "Middle", "Menu", "Forward", "Back", "Scroll up", "Scroll down", "DPI"};
  for (int k = 0; k < 8; ++k) {
    // Each button block starts with its function code, then a zero, and holds a 260-unit UTF-16
    // display name at offset 548.
    const std::size_t base = 4 + 3148 * k;
    EXPECT_EQ(U32At(file, base), static_cast<std::uint32_t>(codes[k])) << k;
    EXPECT_EQ(U32At(file, base + 4), 0u) << k;
    EXPECT_EQ(Utf16At(file, base + 548, 260), names[k]) << k;
  }
  const std::uint32_t dpi[] = {750, 1000, 1500, 2000, 3000, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(U32At(file, 25188 + 4 * i), dpi[i]);
  struct Field {
    std::size_t offset;
    std::uint32_t value;
  } fields[] = {{25260, 15}, {25264, 1}, {25268, 4},  {25272, 0xFF}, {25276, 1}, {25280, 0},
                {25284, 1},  {25288, 0}, {25292, 10}, {25296, 5},    {25300, 3}, {25304, 3}};
  for (const auto& f : fields) EXPECT_EQ(U32At(file, f.offset), f.value) << f.offset;
  // The profile in memory matches the written file byte for byte.
  EXPECT_EQ(std::memcmp(&state_.current(), file.data(), file.size()), 0);
}

TEST_F(ProfileStateTest, SavedActiveSlotIsFoundAtTheNextStart) {
  state_.LoadProfileStore();
  WriteProfile(2, 900);
  // The switch needs slot 2's file, written just above, and returns 1 on success; SaveAfterWrite
  // then records the choice for the next start.
  ASSERT_EQ(state_.SwitchProfile(2), 1);
  state_.SaveAfterWrite();

  RecordingNotifier notifier;
  // A second ProfileState over the same folder plays the next start.
  ProfileState next(dir_.path(), notifier);
  next.LoadProfileStore();
  EXPECT_TRUE(notifier.messages.empty());
  EXPECT_EQ(next.currentSlot(), 2);
  EXPECT_EQ(next.current().dpiLevels[0], 900);
  // The selected-buttons mask has one bit per slot, here bit 2.
  EXPECT_EQ(next.SelectedProfileButtons(), 1u << 2);
  EXPECT_EQ(next.store().slots[2].slotMagic, kSlotMagic);
  EXPECT_EQ(next.store().slots[0].active, 0);
}

TEST_F(ProfileStateTest, RejectedActiveSlotIsResetAndTheSearchGoesOn) {
  ProfileStore store = EmptyStore();
  store.slots[2].slotMagic = kSlotMagic;
  store.slots[2].active = 1;
  store.slots[4].slotMagic = kSlotMagic;
  store.slots[4].active = 1;
  store.slots[4].buttonMacroIds[3] = 77;
  WriteStore(store);
  // Slot 2 is active but its file has a foreign magic. It is rejected, kept as
  // Profile3.cfg.damaged and rewritten with defaults, and its active flag is cleared. The search
  // goes on to slot 4.
  WriteProfile(2, 900, 0x12345678);
  WriteProfile(4, 1200);

  state_.LoadProfileStore();
  ASSERT_EQ(notifier_.messages.size(), 1u);
  EXPECT_EQ(notifier_.messages[0].kind, RecordingNotifier::Message::kSystem);
  EXPECT_EQ(notifier_.messages[0].text, Path("Profile3.cfg") +
                                            " is an invaild Profile!\nThe rejected file is kept as " +
                                            Path("Profile3.cfg.damaged") + ".");
  EXPECT_EQ(U32At(ReadFile(Path("Profile3.cfg")), 0), kProfileMagic) << "rewritten with defaults";
  EXPECT_EQ(U32At(ReadFile(Path("Profile3.cfg.damaged")), 0), 0x12345678u);
  EXPECT_EQ(state_.store().slots[2].active, 0);
  EXPECT_EQ(state_.currentSlot(), 4);
  EXPECT_EQ(state_.current().dpiLevels[0], 1200);
  // The macro table comes from the loaded slot's buttonMacroIds.
  EXPECT_EQ(state_.buttonMacroTable()[3], 77);
  EXPECT_EQ(state_.SelectedProfileButtons(), 1u << 4);
}

TEST_F(ProfileStateTest, WithoutALoadableActiveSlotSlotZeroIsUsed) {
  ProfileStore store = EmptyStore();
  store.slots[2].slotMagic = kSlotMagic;
  store.slots[2].active = 1;
  WriteStore(store);
  // A magic of 0 rejects slot 2 too, leaving no loadable active slot, so slot 0 is loaded.
  WriteProfile(2, 900, 0);
  WriteProfile(0, 800);

  state_.LoadProfileStore();
  EXPECT_EQ(state_.currentSlot(), 0);
  EXPECT_EQ(state_.current().dpiLevels[0], 800);
  EXPECT_EQ(state_.store().slots[0].active, 1);
  EXPECT_EQ(state_.store().slots[0].slotMagic, 0u) << "not marked until saved";
  // Slot 0 is active but unmarked, and the mask stays 0, as at first start.
  EXPECT_EQ(state_.SelectedProfileButtons(), 0u);
}

TEST_F(ProfileStateTest, TwoActiveSlotsTheFirstThatLoadsWins) {
  ProfileStore store = EmptyStore();
  for (int i : {1, 3}) {
    store.slots[i].slotMagic = kSlotMagic;
    store.slots[i].active = 1;
  }
  WriteStore(store);
  WriteProfile(1, 1100);
  WriteProfile(3, 1300);
  state_.LoadProfileStore();
  EXPECT_EQ(state_.currentSlot(), 1);
  EXPECT_EQ(state_.current().dpiLevels[0], 1100);
  // Slot 1 loads first and becomes current, yet the mask still shows both marked active slots.
  EXPECT_EQ(state_.SelectedProfileButtons(), (1u << 1) | (1u << 3));
}

// A stale active flag in a slot without the in-use marker must not become the next start's profile.
TEST_F(ProfileStateTest, TheProfileWrittenIsTheOneTheNextStartFinds) {
  ProfileStore store = EmptyStore();
  store.slots[1].active = 1;  // active, never marked in use
  store.slots[3].slotMagic = kSlotMagic;
  store.slots[3].active = 1;
  WriteStore(store);
  WriteProfile(1, 1100);
  WriteProfile(3, 1300);
  state_.LoadProfileStore();
  // The unmarked slot 1 is passed over, so slot 3 loads.
  ASSERT_EQ(state_.currentSlot(), 3);
  // After the save only slot 3 is active in the store, which is what the next start reads.
  state_.SaveAfterWrite();
  EXPECT_EQ(state_.SelectedProfileButtons(), 1u << 3);

  RecordingNotifier notifier;
  ProfileState next(dir_.path(), notifier);
  next.LoadProfileStore();
  EXPECT_EQ(next.currentSlot(), 3);
  EXPECT_EQ(next.current().dpiLevels[0], 1300);
  for (int i = 0; i < kProfileCount; ++i) {
    EXPECT_EQ(next.store().slots[i].active, i == 3 ? 1 : 0) << i;
  }
}

TEST_F(ProfileStateTest, LoadProfileFileCases) {
  ASSERT_TRUE(CreateDirectories(dir_ / "Profile"));
  ProfileConfig good;
  FillDefaultProfile(good);
  good.dpiLevels[0] = 4321;
  const std::string bytes(reinterpret_cast<const char*>(&good), sizeof good);
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    bool reportMissing;
    int result;
    std::size_t messages;
  } cases[] = {
      {"missing_reported", std::nullopt, true, ProfileState::kNotOpened, 1},
      {"missing_quiet", std::nullopt, false, ProfileState::kNotOpened, 0},
      {"empty", std::string(), true, ProfileState::kRejected, 1},
      {"short_with_magic", bytes.substr(0, 100), true, ProfileState::kLoaded, 0},
      {"long", bytes + std::string(5000, 'x'), true, ProfileState::kLoaded, 0},
      {"wrong_magic", "XXXX" + bytes.substr(4), true, ProfileState::kRejected, 1},
  };
  // Missing files are not opened and only the reported one raises a notice. An empty file or a
  // wrong magic is rejected with a notice. A short file that starts with the magic and an overlong
  // file both load without one.
  for (const auto& c : cases) {
    notifier_.messages.clear();
    // Each case has its own file name, so a file written for one case never serves another.
    const std::string path = dir_ / (std::string("Profile/") + c.name + ".cfg");
    if (c.content) WriteFile(path, *c.content);
    EXPECT_EQ(state_.LoadProfileFile(path, c.reportMissing), c.result) << c.name;
    EXPECT_EQ(notifier_.messages.size(), c.messages) << c.name;
  }
  // A missing reported file is created with the default profile, a quiet one is not.
  EXPECT_EQ(ReadFile(dir_ / "Profile/missing_reported.cfg").size(), sizeof(ProfileConfig));
  EXPECT_FALSE(FileExists(dir_ / "Profile/missing_quiet.cfg"));
  // A short file leaves the rest zero.
  state_.LoadProfileFile(dir_ / "Profile/short_with_magic.cfg", true);
  // The 100 bytes end well before the DPI levels at offset 25188, so the first level reads 0
  // instead of 4321.
  EXPECT_EQ(state_.current().dpiLevels[0], 0);
  // A folder in the way is no missing file: it is named with the reason, and nothing is written.
  notifier_.messages.clear();
  // The path names the existing Profile folder itself, so reading fails with EISDIR.
  EXPECT_EQ(state_.LoadProfileFile(dir_ / "Profile", true), ProfileState::kNotOpened);
  EXPECT_EQ(notifier_.texts(), std::vector<std::string>{UnreadableFileText(dir_ / "Profile", EISDIR)});
}

TEST_F(ProfileStateTest, SwitchToAMissingFileChangesNothingButCreatesTheFile) {
  WriteProfile(0, 800);
  state_.LoadProfileStore();
  // 0xFF and 0 are markers that show whether the callbacks ran.
  unsigned buttonsSeen = 0xFF;
  int refreshes = 0;
  state_.onProfileButtonsChanged = [&](unsigned mask) { buttonsSeen = mask; };
  state_.onProfileChanged = [&] { ++refreshes; };
  notifier_.messages.clear();

  // Slot 3's file Profile4.cfg is missing, so the switch returns 0, names the file and creates it
  // with defaults. The current slot, active flags and callbacks are untouched.
  EXPECT_EQ(state_.SwitchProfile(3), 0);
  ASSERT_EQ(notifier_.texts(), std::vector<std::string>{"Failed to open file, check whether there is a " +
                                                        Path("Profile4.cfg") + " path?"});
  EXPECT_EQ(ReadFile(Path("Profile4.cfg")).size(), sizeof(ProfileConfig));
  EXPECT_EQ(state_.currentSlot(), 0);
  EXPECT_EQ(state_.current().dpiLevels[0], 800);
  EXPECT_EQ(state_.store().slots[0].active, 1);
  EXPECT_EQ(state_.store().slots[3].active, 0);
  EXPECT_EQ(buttonsSeen, 0xFFu);
  EXPECT_EQ(refreshes, 0);

  // The file exists now: the next switch works.
  ProfileStore& store = state_.store();
  // store is the live store, so this id reaches the macro table once slot 3 loads.
  store.slots[3].buttonMacroIds[0] = 12;
  // With the file in place the switch succeeds, fires each callback once and moves the active flag
  // from slot 0 to slot 3.
  EXPECT_EQ(state_.SwitchProfile(3), 1);
  EXPECT_EQ(state_.currentSlot(), 3);
  EXPECT_EQ(state_.buttonMacroTable()[0], 12);
  EXPECT_EQ(buttonsSeen, 1u << 3);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(store.slots[0].active, 0);
}

// A profile file that is there but cannot be read (a folder in its place) is named, with the reason, and
// left as it is; so is a store that cannot be read at start.
TEST_F(ProfileStateTest, UnreadableFilesAreNamedAndLeftAlone) {
  WriteProfile(0, 800);
  ASSERT_TRUE(CreateDirectories(Path("Profile3.cfg")));
  // Folders stand in the places of slot 2's file and of the store, so both reads fail with EISDIR.
  ASSERT_TRUE(CreateDirectories(state_.StorePath()));
  state_.LoadProfileStore();
  EXPECT_EQ(notifier_.texts(), std::vector<std::string>{UnreadableFileText(state_.StorePath(), EISDIR)});
  notifier_.messages.clear();
  EXPECT_EQ(state_.SwitchProfile(2), 0);
  EXPECT_EQ(notifier_.texts(), std::vector<std::string>{UnreadableFileText(Path("Profile3.cfg"), EISDIR)});
  EXPECT_EQ(state_.currentSlot(), 0);
  // The folder at Profile3.cfg is neither removed nor replaced by a default file.
  EXPECT_TRUE(std::filesystem::is_directory(Path("Profile3.cfg")));
}

TEST_F(ProfileStateTest, ExportAndImportIntoAnotherInstallation) {
  state_.LoadProfileStore();
  state_.current().dpiLevels[0] = 1600;
  state_.buttonMacroTable()[1] = 42;
  std::string result;
  const std::string exported = dir_ / "mine.cfg";
  ASSERT_TRUE(state_.ExportProfile(exported, result));
  EXPECT_EQ(result, exported + " export success!");
  // The export is 33328 bytes, more than the 25308-byte profile alone.
  EXPECT_EQ(ReadFile(exported).size(), 33328u);
  EXPECT_EQ(state_.store().slots[0].buttonMacroIds[1], 42) << "the table is refreshed into the slot first";

  // A second installation in its own temporary folder, with its own defaults written at load.
  TempDir other;
  RecordingNotifier otherNotifier;
  ProfileState theirs(other.path(), otherNotifier);
  theirs.LoadProfileStore();
  ProfileStore& store = theirs.store();
  store.slots[2].buttonMacroIds[5] = 9;  // another slot of that installation
  // Import replaces the current profile and macro table and copies the table into the current slot
  // 0's ids only.
  ASSERT_TRUE(theirs.ImportProfile(exported, result));
  EXPECT_EQ(result, exported + " import success!");
  EXPECT_EQ(theirs.current().dpiLevels[0], 1600);
  EXPECT_EQ(theirs.buttonMacroTable()[1], 42);
  EXPECT_EQ(store.slots[0].buttonMacroIds[1], 42);
  EXPECT_EQ(store.slots[2].buttonMacroIds[5], 9) << "other slots stay";
  EXPECT_EQ(ReadFile(other / "Profile/Profile1.cfg").size(), sizeof(ProfileConfig));
  ProfileConfig onDisk;
  ReadRecordFile(other / "Profile/Profile1.cfg", &onDisk, sizeof onDisk);
  EXPECT_EQ(onDisk.dpiLevels[0], 750) << "import changes memory only";
}

TEST_F(ProfileStateTest, ImportRejectsBadFilesAndChangesNothing) {
  state_.LoadProfileStore();
  state_.current().dpiLevels[0] = 1234;
  state_.buttonMacroTable()[0] = 5;
  ProfileConfig p;
  FillDefaultProfile(p);
  p.magic = 0x11111111;
  const std::string wrongMagic(reinterpret_cast<const char*>(&p), sizeof p);
  // A three-byte file, an empty one and a full-size one with a foreign magic are each refused with
  // the same message.
  for (const std::string& content : {std::string("\x16\x73\x80"), std::string(), wrongMagic}) {
    WriteFile(dir_ / "bad.cfg", content);
    std::string result;
    EXPECT_FALSE(state_.ImportProfile(dir_ / "bad.cfg", result));
    EXPECT_EQ(result, (dir_ / "bad.cfg") + " is an invaild Profile!");
  }
  std::string result;
  EXPECT_FALSE(state_.ImportProfile(dir_ / "none.cfg", result));
  EXPECT_EQ(result, (dir_ / "none.cfg") + " is an invaild Profile!");
  // After every refusal the earlier edits in memory are still in place.
  EXPECT_EQ(state_.current().dpiLevels[0], 1234);
  EXPECT_EQ(state_.buttonMacroTable()[0], 5);
}

TEST_F(ProfileStateTest, ExportToAnUnwritablePlaceFails) {
  state_.LoadProfileStore();
  std::string result;
  // The folders in the path do not exist, so export fails with the system text for ENOENT.
  EXPECT_FALSE(state_.ExportProfile(dir_ / "no/such/folder/x.cfg", result));
  EXPECT_EQ(result, (dir_ / "no/such/folder/x.cfg") + " export failed! (" + std::strerror(ENOENT) + ")");
}

TEST_F(ProfileStateTest, SavingWhenTheProfileFolderIsGoneReportsIt) {
  state_.LoadProfileStore();
  // UiText is one shared instance, so the str_msg2 override is set back at the end; EXPECT
  // failures do not stop the test, so that line always runs.
  UiText::Instance().Set("str_msg2", "Missing: %s");
  // With the Profile folder removed, saving cannot write Profile1.cfg and reports it as a system
  // message through the overridden text.
  std::filesystem::remove_all(dir_ / "Profile");
  EXPECT_FALSE(state_.SaveCurrentProfile());
  EXPECT_EQ(notifier_.texts().back(), "Missing: " + Path("Profile1.cfg"));
  EXPECT_EQ(notifier_.messages.back().kind, RecordingNotifier::Message::kSystem);
  UiText::Instance().Set("str_msg2", "");
}

TEST_F(ProfileStateTest, ReadOnlyDataFolderKeepsDefaultsInMemory) {
  ASSERT_TRUE(CreateDirectories(dir_ / "Profile"));
  // Runs as an unprivileged user so the 0555 mode really blocks writes; the folder is made
  // writable again right after the load.
  test::AsUnprivilegedUser({dir_.path()}, [&] {
    ::chmod((dir_ / "Profile").c_str(), 0555);
    state_.LoadProfileStore();
    ::chmod((dir_ / "Profile").c_str(), 0755);
    // Writing fails, yet the defaults stay loaded in memory and at least one notice is raised.
    EXPECT_EQ(state_.current().magic, kProfileMagic);
    EXPECT_EQ(state_.current().dpiLevels[0], 750);
    EXPECT_FALSE(notifier_.messages.empty());
  });
}

TEST_F(ProfileStateTest, RestoreDefaultsAndNamesInTheInterfaceLanguage) {
  state_.LoadProfileStore();
  state_.current().ledMode = 1;
  state_.buttonMacroTable()[4] = 3;
  // exchange keeps the old value so it can be set back after RestoreDefaults, which picks default
  // names in the interface language in force at that moment.
  const int old = chineseUi.exchange(1);
  state_.RestoreDefaults();
  chineseUi = old;
  // Defaults give ledMode 4 and clear the macro table.
  EXPECT_EQ(state_.current().ledMode, 4);
  EXPECT_EQ(state_.buttonMacroTable()[4], 0);
  EXPECT_EQ(DisplayNameOf(state_.current().buttons[0]), "单击");
}

// What the pages change is unapplied until an apply saves it; a switch loads over it only by the user's
// choice, and what a failed save or switch leaves stays unapplied.
TEST_F(ProfileStateTest, UnappliedChangesLastUntilASwitchOrASave) {
  WriteProfile(0, 800);
  WriteProfile(2, 1200);
  state_.LoadProfileStore();
  EXPECT_FALSE(state_.HasUnappliedChanges());

  struct Edit {
    const char* what;
    std::function<void()> make;
  };
  // Each edit starts from a fresh switch to slot 0, which loads over the previous edit without
  // saving it; the edit must then count as unapplied.
  const Edit edits[] = {
      {"a DPI level", [&] { state_.current().dpiLevels[4] = 6000; }},
      {"the lighting colour", [&] { state_.current().ledColor = 0x00FF00; }},
      {"a button's macro",
       [&] {
         state_.current().buttons[3].functionCode = kFunctionMacro;
         state_.buttonMacroTable()[3] = 0x1234;
       }},
      {"only the macro table", [&] { state_.buttonMacroTable()[5] = 7; }},
      {"a button's shown name", [&] { state_.current().buttons[1].displayName[0] = u'X'; }},
      {"restore defaults", [&] { state_.RestoreDefaults(); }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    ASSERT_EQ(state_.SwitchProfile(0), 1);
    EXPECT_FALSE(state_.HasUnappliedChanges());
    edit.make();
    EXPECT_TRUE(state_.HasUnappliedChanges());
  }

  // An edit put back by hand is no change.
  ASSERT_EQ(state_.SwitchProfile(0), 1);
  // Unapplied changes are judged by content: ledMode goes from 4 to 2 and back to 4, which is no
  // change.
  state_.current().ledMode = 2;
  state_.current().ledMode = 4;
  EXPECT_FALSE(state_.HasUnappliedChanges());

  state_.current().dpiLevels[0] = 400;
  EXPECT_EQ(state_.SwitchProfile(3), 0);  // no file: the switch fails and keeps the edit
  EXPECT_TRUE(state_.HasUnappliedChanges());
  // Switching to slot 2 loads over the edit, so nothing is left unapplied.
  EXPECT_EQ(state_.SwitchProfile(2), 1);
  EXPECT_FALSE(state_.HasUnappliedChanges());

  state_.current().dpiLevels[0] = 400;
  // Removing the Profile folder makes SaveAfterWrite fail, so the edit stays unapplied.
  std::filesystem::remove_all(dir_ / "Profile");
  EXPECT_FALSE(state_.SaveAfterWrite());
  EXPECT_TRUE(state_.HasUnappliedChanges()) << "written to the mouse but not saved: a switch would lose it";
  ASSERT_TRUE(CreateDirectories(dir_ / "Profile"));
  // With the folder back the save succeeds and clears the unapplied state.
  EXPECT_TRUE(state_.SaveAfterWrite());
  EXPECT_FALSE(state_.HasUnappliedChanges());
}

}  // namespace
}  // namespace orbeko
