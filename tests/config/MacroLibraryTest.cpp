/*
 * Tests MacroLibrary, a table of 500 macro slots saved as one file of 500 records of 4104 bytes
 * (2052000 bytes), together with single-record export and import. Storing matches by id before
 * taking a free slot. Importing refuses anything but one whole valid record and never adds an id
 * twice, and deleting rewrites the file. The fixture points the library at a temporary folder and
 * records the notices it raises and the waits it asks of the sleeper, so files, messages and
 * pauses can be checked without real waiting.
 */
#include "config/MacroLibrary.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/FileUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::ReadFile;
using test::RecordingNotifier;
using test::TempDir;

// Members are built in declaration order, so the temporary folder, notifier and sleeper exist
// before the library's constructor receives them; library_ must stay declared last.
class MacroLibraryTest : public ::testing::Test {
 protected:
  MacroLibraryTest() : library_(dir_.path(), notifier_, sleeper_) {}

  TempDir dir_;
  RecordingNotifier notifier_;
  RecordingSleeper sleeper_;
  MacroLibrary library_;
};

TEST_F(MacroLibraryTest, MissingFileThenFirstSaveCreatesIt) {
  // With no library file yet, loading finds no records and raises one notice naming the file's
  // path.
  EXPECT_EQ(library_.LoadMacroLibrary(), 0);
  ASSERT_EQ(notifier_.messages.size(), 1u);
  EXPECT_NE(notifier_.messages[0].text.find(library_.Path()), std::string::npos);
  const MacroRecord m = test::SampleMacro(0x16000001, "Reload");
  // The first store creates the file at full size: all 500 slots are written, not just the one in
  // use.
  ASSERT_EQ(library_.StoreMacroRecord(&m), 1);
  EXPECT_EQ(ReadFile(library_.Path()).size(), 2052000u);
  // Once the file exists, saving waits 100 ms before and after writing.
  sleeper_.clear();
  library_.DeleteMacroRecord(0x16000001);
  EXPECT_EQ(sleeper_.waits(), (std::vector<std::uint32_t>{100, 100}));
}

TEST_F(MacroLibraryTest, StoreOverwritesByIdBeforeAnEarlierFreeSlot) {
  MacroRecord a = test::SampleMacro(0x16000001, "A"), b = test::SampleMacro(0x16000002, "B");
  library_.StoreMacroRecord(&a);
  library_.StoreMacroRecord(&b);
  library_.DeleteMacroRecord(0x16000001);  // slot 0 free again
  MacroRecord changed = test::SampleMacro(0x16000002, "B2", 4);
  // The record with id 0x16000002 replaces its own slot 1; the free slot 0 ahead of it stays free,
  // so an id is never kept twice.
  ASSERT_EQ(library_.StoreMacroRecord(&changed), 1);
  EXPECT_TRUE(library_.slot(0).IsFree());
  EXPECT_EQ(library_.slot(1).Name(), "B2");
  EXPECT_EQ(library_.slot(1).count, 4);
}

TEST_F(MacroLibraryTest, StoreTakesFirstMagicZeroSlotImportTakesFirstIdZeroSlot) {
  // Slot 0: magic 0 but an id (a store may land here); slot 1: id 0 but a magic (an import may land here).
  library_.slot(0).id = 0x01000005;
  library_.slot(1).magic = kMacroMagic;
  library_.slot(2).id = 0x01000006;
  library_.slot(2).magic = kMacroMagic;
  MacroRecord m = test::SampleMacro(0x16000009, "New");
  // The store takes slot 0, whose magic is 0, even though that slot holds an id, and writes the
  // new id there.
  ASSERT_EQ(library_.StoreMacroRecord(&m), 1);
  EXPECT_EQ(library_.slot(0).id, 0x16000009);

  const MacroRecord exported = test::SampleMacro(0x03000007, "Imported");
  // The exported file is the raw bytes of one record, exactly sizeof(MacroRecord).
  test::WriteFile(dir_ / "one.cfg", std::string(reinterpret_cast<const char*>(&exported), sizeof exported));
  std::string message;
  int group = 0;
  // The import takes slot 1, the first with id 0, since slot 0 is now used; the group is the id's
  // top byte, 0x03, so 3.
  EXPECT_EQ(library_.ImportMacroRecord(dir_ / "one.cfg", message, &group), MacroLibrary::ImportResult::kImported);
  EXPECT_EQ(library_.slot(1).id, 0x03000007);
  EXPECT_EQ(group, 3);
  // Importing the same file again finds the id and stops.
  EXPECT_EQ(library_.ImportMacroRecord(dir_ / "one.cfg", message), MacroLibrary::ImportResult::kAlreadyPresent);
  // Counting over every slot proves the second import added no copy.
  int copies = 0;
  for (int i = 0; i < MacroLibrary::kSlotCount; ++i) copies += library_.slot(i).id == 0x03000007;
  EXPECT_EQ(copies, 1);
  EXPECT_TRUE(message.empty());
  // A missing file is reported as unreadable, with the same fixed message naming the path.
  EXPECT_EQ(library_.ImportMacroRecord(dir_ / "none.cfg", message), MacroLibrary::ImportResult::kUnreadable);
  EXPECT_EQ(message, (dir_ / "none.cfg") + " is an invaild Profile!");
}

// Only a whole macro record of this program is imported; anything else leaves the library as it was.
TEST_F(MacroLibraryTest, ImportRefusesFilesThatAreNotMacroRecordsAndNeverStoresAnIdTwice) {
  const MacroRecord good = test::SampleMacro(0x03000007, "Imported");
  const std::string bytes(reinterpret_cast<const char*>(&good), sizeof good);
  MacroRecord foreign = good;
  foreign.magic = 0x12340010;
  MacroRecord noId = good;
  noId.id = 0;
  // fault.reason carries the detail: the size against the 4104-byte record, the magic read at
  // offset 4, or the zero id at offset 8; four bytes of 'a' read as 0x61616161.
  struct Case {
    const char* name;
    std::string content;
    const char* fault;  // why, beside the fixed message
  } cases[] = {
      {"empty", "", "0 bytes where a macro record has 4104"},
      {"short", bytes.substr(0, 4000), "4000 bytes where a macro record has 4104"},
      {"long", bytes + "x", "longer than a macro record's 4104 bytes"},
      {"foreign magic", std::string(reinterpret_cast<const char*>(&foreign), sizeof foreign),
       "not a macro record: 0x12340010 at offset 4"},
      {"id 0", std::string(reinterpret_cast<const char*>(&noId), sizeof noId),
       "a macro record without an id (0 at offset 8)"},
      {"text", std::string(sizeof good, 'a'), "not a macro record: 0x61616161 at offset 4"},
  };
  // Each bad file replaces the previous one at the same path, and after every import all slots
  // must still be free.
  for (const Case& c : cases) {
    test::WriteFile(dir_ / "bad.cfg", c.content);
    std::string message;
    Failure fault;
    // No group is wanted, so nullptr is passed for it while the fault out-parameter is requested.
    EXPECT_EQ(library_.ImportMacroRecord(dir_ / "bad.cfg", message, nullptr, &fault),
              MacroLibrary::ImportResult::kUnreadable)
        << c.name;
    EXPECT_EQ(message, (dir_ / "bad.cfg") + " is an invaild Profile!") << c.name;
    EXPECT_EQ(fault.reason, c.fault) << c.name;
    for (int i = 0; i < MacroLibrary::kSlotCount; ++i) EXPECT_TRUE(library_.slot(i).IsFree()) << c.name << " " << i;
  }

  // The same macro sits behind a free slot: it is found, not stored a second time in the free one.
  library_.slot(3) = good;
  test::WriteFile(dir_ / "one.cfg", bytes);
  std::string message;
  EXPECT_EQ(library_.ImportMacroRecord(dir_ / "one.cfg", message), MacroLibrary::ImportResult::kAlreadyPresent);
  EXPECT_TRUE(library_.slot(0).IsFree());
}

TEST_F(MacroLibraryTest, StoreRefusesForeignAndUndersizedRecordsAndAFullLibrary) {
  MacroRecord m = test::SampleMacro(0x16000001, "x");
  // A null record is refused with 0.
  EXPECT_EQ(library_.StoreMacroRecord(nullptr), 0);
  m.size = 4100;
  // 4100 bytes is below the 4104 of a whole record, so the record is refused.
  EXPECT_EQ(library_.StoreMacroRecord(&m), 0);
  m.size = 4104;
  for (const std::uint32_t magic : {0x12340010u, 0xE8000010u, 0xE8E70010u}) {  // the whole high half counts
    m.magic = static_cast<std::int32_t>(magic);
    EXPECT_EQ(library_.StoreMacroRecord(&m), 0) << std::hex << magic;
  }
  m.magic = kMacroMagic;
  // With every slot holding the magic, no slot is free, so an otherwise valid record is refused.
  for (int i = 0; i < MacroLibrary::kSlotCount; ++i) library_.slot(i).magic = kMacroMagic;
  EXPECT_EQ(library_.StoreMacroRecord(&m), 0);
}

TEST_F(MacroLibraryTest, RenameInPlaceKeepsEventsAndCountIsClamped) {
  MacroRecord m = test::SampleMacro(0x16000001, "Old", 6);
  library_.StoreMacroRecord(&m);
  // slot refers into the library, so the rename and the store act on the stored record itself; the
  // checks show its events and count survive storing onto itself.
  MacroRecord& slot = library_.slot(0);
  slot.SetName("New name");
  ASSERT_EQ(library_.StoreMacroRecord(&slot), 1);
  EXPECT_EQ(slot.Name(), "New name");
  EXPECT_EQ(slot.count, 6);
  EXPECT_EQ(slot.events[5], MakeMacroEvent(kMacroKeyUp, 0x41));

  MacroRecord wild = test::SampleMacro(0x16000002, "wild", 3);
  // A count above the record's event capacity is clamped on store: 5000 becomes 1000.
  wild.count = 5000;
  ASSERT_EQ(library_.StoreMacroRecord(&wild), 1);
  EXPECT_EQ(library_.FindMacroRecord(0x16000002)->count, 1000);
}

TEST_F(MacroLibraryTest, FileRoundTripShortFilesAndDeleteOfUnknownId) {
  const MacroRecord one = test::SampleMacro(0x05000001, "One");
  // A file holding a single record is a short library file: one record loads into slot 0 and the
  // other 499 slots stay free.
  test::WriteFile(library_.Path(), std::string(reinterpret_cast<const char*>(&one), sizeof one));
  ASSERT_EQ(library_.LoadMacroLibrary(), 1);
  ASSERT_NE(library_.FindMacroRecord(0x05000001), nullptr);
  EXPECT_EQ(library_.FindMacroRecord(0x05000001), &library_.slot(0));
  int free = 0;
  for (int i = 0; i < MacroLibrary::kSlotCount; ++i) free += library_.slot(i).IsFree();
  EXPECT_EQ(free, 499);
  EXPECT_EQ(library_.FindMacroRecord(0x05000002), nullptr);

  library_.DeleteMacroRecord(0x7FFFFFFF);  // unknown: the file is rewritten all the same
  // Even after deleting an unknown id, the rewritten file has the full 2052000 bytes.
  EXPECT_EQ(ReadFile(library_.Path()).size(), 2052000u);
}

TEST_F(MacroLibraryTest, ExportWritesOneRecord) {
  MacroRecord m = test::SampleMacro(0x16000001, "Combo");
  library_.StoreMacroRecord(&m);
  std::string result;
  ASSERT_TRUE(library_.ExportMacroRecord(0x16000001, dir_ / "combo.cfg", result));
  EXPECT_EQ(result, (dir_ / "combo.cfg") + " export success!");
  EXPECT_EQ(ReadFile(dir_ / "combo.cfg").size(), 4104u);
  // The folder does not exist, so export fails and the message appends the system text for ENOENT.
  EXPECT_FALSE(library_.ExportMacroRecord(0x16000001, dir_ / "no/dir/x.cfg", result));
  EXPECT_EQ(result, (dir_ / "no/dir/x.cfg") + " export failed! (" + std::strerror(ENOENT) + ")");
}

TEST_F(MacroLibraryTest, InUseByAnySlotOrTheCurrentProfile) {
  ProfileStore store;
  // The store is zeroed by hand so no slot starts with a macro id.
  std::memset(&store, 0, sizeof store);
  ProfileConfig profile;
  FillDefaultProfile(profile);
  EXPECT_FALSE(MacroLibrary::IsMacroInUse(7, store, profile));
  store.slots[4].buttonMacroIds[2] = 7;  // a slot not in use counts too
  EXPECT_TRUE(MacroLibrary::IsMacroInUse(7, store, profile));
  store.slots[4].buttonMacroIds[2] = 0;
  // Setting only the button's macro id is not enough while its function is something else.
  profile.buttons[3].macroId = 7;
  EXPECT_FALSE(MacroLibrary::IsMacroInUse(7, store, profile)) << "only with the macro function";
  profile.buttons[3].functionCode = kFunctionMacro;
  EXPECT_TRUE(MacroLibrary::IsMacroInUse(7, store, profile));
}

TEST(MacroRecordTest, GroupsAndKeyNames) {
  // The menu form of a group name has a trailing space the button form lacks; groups 0 and 23 have
  // no text.
  EXPECT_EQ(MacroGroupMenuText(1), "Battlefield 3 ");
  EXPECT_EQ(MacroGroupButtonText(1), "Battlefield 3");
  EXPECT_EQ(MacroGroupButtonText(22), "Customisze");
  EXPECT_EQ(MacroGroupMenuText(0), "");
  EXPECT_EQ(MacroGroupMenuText(23), "");
  EXPECT_EQ(MacroKeyName(0x41), "A");
  EXPECT_EQ(MacroKeyName(0x6C), "NUM Enter");
  EXPECT_EQ(MacroKeyName(0x104), "Middle Button") << "only the low byte counts";
  EXPECT_EQ(MacroKeyName(0x07), "");
  MacroRecord r;
  std::memset(&r, 0, sizeof r);
  // The group is the id's top byte: 0x16 is 22.
  r.id = static_cast<std::int32_t>(0x16ABCDEF);
  EXPECT_EQ(r.Group(), 22);
  // All 40 name units are filled with no terminating zero, so Name() has to stop at the field's
  // end and returns exactly 40 characters.
  for (auto& unit : r.name) unit = u'x';  // no terminating zero
  EXPECT_EQ(r.Name(), std::string(40, 'x'));
}

}  // namespace
}  // namespace orbeko
