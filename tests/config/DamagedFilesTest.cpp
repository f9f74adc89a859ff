// Each data file damaged in each of the usual ways, taken through the start-up of the core and through
// orbeko-ctl: what the user is told, what is written, and that no byte the user had is lost without a
// copy kept beside the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "cli/CtlRunner.h"
#include "config/Language.h"
#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "config/Statistics.h"
#include "config/UiText.h"
#include "platform/AppPaths.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::RecordingNotifier;
using test::TempDir;
using test::WriteFile;

template <typename T>
std::string Bytes(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// The data files as a user who has used the program has them: every one differs from what the program
// would put there itself.
std::string UserProfile() {
  auto p = std::make_unique<ProfileConfig>();
  FillDefaultProfile(*p);
  p->dpiLevels[0] = 800;
  p->ledColor = 0x0000FF00;
  return Bytes(*p);
}

std::string UserStore(const std::string& dataFolder) {
  auto s = std::make_unique<ProfileStore>();
  std::memset(s.get(), 0, sizeof(ProfileStore));
  for (int i = 0; i < kProfileCount; ++i) {
    Utf8ToFixedUtf16(ProfileState::ProfilePathIn(dataFolder, i), s->slots[i].profilePath, kPathUnits);
  }
  s->slots[0].slotMagic = kSlotMagic;
  s->slots[0].active = 1;
  s->slots[0].buttonMacroIds[0] = 0x16000001;
  return Bytes(*s);
}

std::string UserMacros() {
  std::string library(MacroLibrary::kFileSize, '\0');
  MacroRecord m;
  std::memset(&m, 0, sizeof m);
  m.size = kMacroMinSize + 4;
  m.magic = kMacroMagic;
  m.id = 0x16000001;
  m.loop = 1;
  m.count = 1;
  m.events[0] = MakeMacroEvent(kMacroKeyDown, 0x52);
  m.SetName("Reload");
  std::memcpy(library.data(), &m, sizeof m);
  return library;
}

std::string UserStatistics() {
  const StatisticsRecord r{1000, 2000, 3000, 4000, 5000, 6000};
  return Bytes(r);
}

enum class File { kProfile, kStore, kMacros, kStatistics, kLanguage, kDeviceModel };
enum class Damage { kMissing, kEmpty, kShort, kWrongMagic, kRandom };

const char* FileName(File f) {
  switch (f) {
    case File::kProfile:
      return "Profile/Profile1.cfg";
    case File::kStore:
      return "Profile/ConfigInfo.cfg";
    case File::kMacros:
      return "Macro.cfg";
    case File::kStatistics:
      return "Sts.cfg";
    case File::kLanguage:
      return "Language.cfg";
    case File::kDeviceModel:
      return "DeviceModel.ini";
  }
  return "";
}

// What a damaged file does at start: kept as it is, or replaced (by the factory profile) with the old
// bytes kept beside it when there were any.
enum class After { kUnchanged, kRecreated, kReplacedAndKept, kReplaced };

struct Row {
  File file;
  Damage damage;
  // The messages of the start-up ("%p" stands for the file's path), and what became of the file.
  std::vector<std::string> told;
  After after;
  // orbeko-ctl: exit status and a text its output holds ("" for none: then it says nothing at all).
  int ctlStatus;
  std::string ctlSays;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
  static const char* damages[] = {"missing", "empty", "short", "wrong magic", "random bytes"};
  return out << FileName(row.file) << " " << damages[static_cast<int>(row.damage)];
}

const char* kMissing = "Failed to open file, check whether there is a %p path?";
const char* kInvalid = "%p is an invaild Profile!";
const char* kInvalidKept = "%p is an invaild Profile!\nThe rejected file is kept as %p.damaged.";

const Row kRows[] = {
    {File::kProfile, Damage::kMissing, {kMissing}, After::kRecreated, 0, "Failed to open file"},
    // Nothing to keep of an empty file.
    {File::kProfile, Damage::kEmpty, {kInvalid}, After::kReplaced, 0, "is an invaild Profile!"},
    // A short file with its magic is a profile read as zero-filled.
    {File::kProfile, Damage::kShort, {}, After::kUnchanged, 0, ""},
    {File::kProfile, Damage::kWrongMagic, {kInvalidKept}, After::kReplacedAndKept, 0, "Profile1.cfg.damaged."},
    {File::kProfile, Damage::kRandom, {kInvalidKept}, After::kReplacedAndKept, 0, "Profile1.cfg.damaged."},
    // The store has no magic of its own: whatever it holds is read, and nothing is written at start.
    {File::kStore, Damage::kMissing, {kMissing}, After::kUnchanged, 0, ""},
    {File::kStore, Damage::kEmpty, {}, After::kUnchanged, 0, ""},
    {File::kStore, Damage::kShort, {}, After::kUnchanged, 0, ""},
    {File::kStore, Damage::kWrongMagic, {}, After::kUnchanged, 0, ""},
    {File::kStore, Damage::kRandom, {}, After::kUnchanged, 0, ""},
    // The library is mirrored byte for byte: no content is rejected, none replaced.
    {File::kMacros, Damage::kMissing, {kMissing}, After::kUnchanged, 0, ""},
    {File::kMacros, Damage::kEmpty, {}, After::kUnchanged, 0, ""},
    {File::kMacros, Damage::kShort, {}, After::kUnchanged, 0, ""},
    {File::kMacros, Damage::kWrongMagic, {}, After::kUnchanged, 0, ""},
    {File::kMacros, Damage::kRandom, {}, After::kUnchanged, 0, ""},
    // Counters and the language index have no magic; any bytes are values.
    {File::kStatistics, Damage::kMissing, {}, After::kUnchanged, 0, ""},
    {File::kStatistics, Damage::kEmpty, {}, After::kUnchanged, 0, ""},
    {File::kStatistics, Damage::kShort, {}, After::kUnchanged, 0, ""},
    {File::kStatistics, Damage::kRandom, {}, After::kUnchanged, 0, ""},
    {File::kLanguage, Damage::kMissing, {kMissing}, After::kUnchanged, 0, ""},
    {File::kLanguage, Damage::kEmpty, {}, After::kUnchanged, 0, ""},
    {File::kLanguage, Damage::kShort, {}, After::kUnchanged, 0, ""},
    {File::kLanguage, Damage::kRandom, {}, After::kUnchanged, 0, ""},
    // No model found: the chooser asks (the window); nothing is written by reading.
    {File::kDeviceModel, Damage::kMissing, {}, After::kUnchanged, 0, "not chosen yet"},
    {File::kDeviceModel, Damage::kEmpty, {}, After::kUnchanged, 0, "not chosen yet"},
    {File::kDeviceModel, Damage::kShort, {}, After::kUnchanged, 0, "not chosen yet"},
    {File::kDeviceModel, Damage::kWrongMagic, {}, After::kUnchanged, 0, "not chosen yet"},
    {File::kDeviceModel, Damage::kRandom, {}, After::kUnchanged, 0, "not chosen yet"},
};

class DamagedFilesTest : public ::testing::TestWithParam<Row> {
 protected:
  DamagedFilesTest() : paths_(AppPaths::Build(home_ / "bin/orbeko-driver", home_.path())) {}

  std::string Path(File f) const { return JoinPath(paths_.dataFolder, FileName(f)); }

  // Lays down the user's files, then damages one of them; returns the bytes it had before.
  void Prepare(const Row& row) {
    ASSERT_TRUE(CreateDirectories(ProfileState::ProfileFolderIn(paths_.dataFolder)));
    WriteFile(Path(File::kProfile), UserProfile());
    WriteFile(Path(File::kStore), UserStore(paths_.dataFolder));
    WriteFile(Path(File::kMacros), UserMacros());
    WriteFile(Path(File::kStatistics), UserStatistics());
    WriteFile(Path(File::kLanguage), std::string("\x02\0\0\0", 4));
    WriteFile(Path(File::kDeviceModel), "[Orbeko]\r\nDeviceModel=K41\r\n");
    for (File f :
         {File::kProfile, File::kStore, File::kMacros, File::kStatistics, File::kLanguage, File::kDeviceModel}) {
      before_[f] = ReadFile(Path(f));
    }
    const std::string path = Path(row.file);
    const std::string good = before_[row.file];
    std::string damaged;
    switch (row.damage) {
      case Damage::kMissing:
        ASSERT_EQ(::unlink(path.c_str()), 0);
        before_.erase(row.file);
        return;
      case Damage::kEmpty:
        break;
      case Damage::kShort:
        damaged = good.substr(0, row.file == File::kMacros ? sizeof(MacroRecord) + 100 : good.size() / 2);
        break;
      case Damage::kWrongMagic:
        damaged = good;
        // One wrong byte: of the profile's magic, the first slot's mark, the first macro's magic, the
        // section name.
        damaged[row.file == File::kMacros ? 6 : row.file == File::kDeviceModel ? 3 : 1] ^= 0x01;
        break;
      case Damage::kRandom: {
        std::mt19937 random(static_cast<unsigned>(row.file) + 1);
        damaged.resize(good.size());
        for (char& c : damaged) c = static_cast<char>(random());
        break;
      }
    }
    WriteFile(path, damaged);
    before_[row.file] = damaged;
  }

  // No byte the user had is lost: every file holds what it held (a file read as zero-filled may have
  // been written whole, its old bytes first), or its old bytes are in a copy beside it.
  void ExpectNothingLost() {
    for (const auto& [file, old] : before_) {
      const std::string now = fs::exists(Path(file)) ? ReadFile(Path(file)) : std::string("(gone)");
      const bool kept = now.compare(0, old.size(), old) == 0 || KeptCopies(file).count(old) > 0;
      EXPECT_TRUE(kept) << FileName(file) << ": " << old.size() << " bytes lost";
    }
  }

  // The contents of the copies kept beside a file.
  std::multiset<std::string> KeptCopies(File f) const {
    std::multiset<std::string> copies;
    const std::string prefix = fs::path(Path(f)).filename().string() + ".damaged";
    for (const auto& entry : fs::directory_iterator(fs::path(Path(f)).parent_path())) {
      if (entry.path().filename().string().rfind(prefix, 0) == 0) copies.insert(ReadFile(entry.path()));
    }
    return copies;
  }

  std::string Fill(const std::string& text, const Row& row) const {
    std::string out = text;
    for (auto at = out.find("%p"); at != std::string::npos; at = out.find("%p", at)) {
      out.replace(at, 2, Path(row.file));
      at += Path(row.file).size();
    }
    return out;
  }

  TempDir home_;
  AppPaths paths_;
  std::map<File, std::string> before_;
};

TEST_P(DamagedFilesTest, TheStartUpSaysWhatItDoesAndLosesNoByte) {
  const Row& row = GetParam();
  Prepare(row);
  // The order of the window's start-up.
  RecordingNotifier notifier;
  const std::string model = ReadDeviceModel(paths_);
  MacroLibrary macros(paths_.dataFolder, notifier);
  macros.LoadMacroLibrary();
  ProfileState profiles(paths_.dataFolder, notifier);
  profiles.LoadProfileStore();
  StatisticsRecord counters{};
  const StatisticsFileState statistics = LoadStatistics(Path(File::kStatistics), counters);
  ReadSavedLanguage(paths_, notifier);

  std::vector<std::string> told;
  for (const auto& text : row.told) told.push_back(Fill(text, row));
  EXPECT_EQ(notifier.texts(), told);
  EXPECT_EQ(statistics == StatisticsFileState::kMissing,
            row.file == File::kStatistics && row.damage == Damage::kMissing);
  EXPECT_EQ(model == "K41", row.file != File::kDeviceModel);
  // Whatever the profile file held, the program goes on with a valid profile.
  EXPECT_EQ(profiles.current().magic, kProfileMagic);

  const std::string path = Path(row.file);
  const std::string now = fs::exists(path) ? ReadFile(path) : std::string("(gone)");
  switch (row.after) {
    case After::kUnchanged:
      if (row.damage == Damage::kMissing) {
        EXPECT_FALSE(fs::exists(path));
      } else {
        EXPECT_EQ(now, before_[row.file]);
      }
      break;
    case After::kRecreated:
    case After::kReplaced:
    case After::kReplacedAndKept: {
      auto defaults = std::make_unique<ProfileConfig>();
      FillDefaultProfile(*defaults);
      EXPECT_EQ(now, Bytes(*defaults));
      break;
    }
  }
  const auto copies = KeptCopies(row.file);
  if (row.after == After::kReplacedAndKept) {
    EXPECT_EQ(copies, std::multiset<std::string>{before_[row.file]});
  } else {
    EXPECT_TRUE(copies.empty()) << "a copy where nothing would have been lost";
  }
  ExpectNothingLost();
}

// The same files through orbeko-ctl, each by a command that reads it (Language.cfg is read by the
// window only).
class DamagedFilesCtlTest : public DamagedFilesTest {};

TEST_P(DamagedFilesCtlTest, OrbekoCtlSaysWhatItDoesAndLosesNoByte) {
  const Row& row = GetParam();
  Prepare(row);
  std::string command;
  switch (row.file) {
    case File::kProfile:
    case File::kStore:
      command = "profile export '" + (home_ / "export.cfg") + "'";
      break;
    case File::kMacros:
      command = "macro list";
      break;
    case File::kStatistics:
      command = "stats";
      break;
    case File::kLanguage:  // not among the rows
    case File::kDeviceModel:
      command = "paths";
      break;
  }
  const CtlRun run = Ctl(home_.path(), command);
  EXPECT_EQ(run.status, row.ctlStatus) << run.output;
  // What the command prints on standard output is its work; what it says to the user starts with its name.
  const bool says = run.output.find("orbeko-ctl: ") != std::string::npos;
  if (row.ctlSays.empty()) {
    EXPECT_FALSE(says) << run.output;
  } else {
    EXPECT_NE(run.output.find(row.ctlSays), std::string::npos) << run.output;
  }
  EXPECT_EQ(KeptCopies(row.file).size(), row.after == After::kReplacedAndKept ? 1u : 0u);
  ExpectNothingLost();
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  std::string name = ::testing::PrintToString(info.param);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

std::vector<Row> CtlRows() {
  std::vector<Row> rows;
  for (const Row& row : kRows) {
    if (row.file != File::kLanguage) rows.push_back(row);  // the window's alone
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedFilesTest, ::testing::ValuesIn(kRows), RowName);
INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedFilesCtlTest, ::testing::ValuesIn(CtlRows()), RowName);

// A data folder without its store yet keeps orbeko-ctl quiet about that missing file only: a rejected
// profile, and the copy kept of it, are still said.
TEST(DamagedProfileTest, OrbekoCtlSaysARejectedProfileAlsoWithoutAStore) {
  TempDir home;
  const std::string data = home / "ORBEKO/7316";
  const std::string profile = ProfileState::ProfilePathIn(data, 0);
  ASSERT_TRUE(CreateDirectories(ProfileState::ProfileFolderIn(data)));
  WriteFile(profile, "a damaged profile");
  const CtlRun run = Ctl(home.path(), "profile export '" + (home / "export.cfg") + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("The rejected file is kept as " + profile + ".damaged."), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Failed to open file"), std::string::npos) << run.output;
}

// A second damaged profile finds the first one's copy in place and gets a name of its own; applying
// through orbeko-ctl keeps it as the start-up does.
TEST(DamagedProfileTest, ASecondDamagedCopyNeverReplacesTheFirst) {
  TempDir home;
  const std::string data = home / "ORBEKO/7316";
  const std::string profile = ProfileState::ProfilePathIn(data, 0);
  ASSERT_TRUE(CreateDirectories(ProfileState::ProfileFolderIn(data)));
  WriteFile(ProfileState::StorePathIn(data), std::string(sizeof(ProfileStore), '\0'));
  WriteFile(profile, "first damaged profile");
  CtlRun run = Ctl(home.path(), "--emulate apply");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find(profile + " is an invaild Profile!\nThe rejected file is kept as " + profile + ".damaged."),
            std::string::npos)
      << run.output;

  WriteFile(profile, "second damaged profile");
  RecordingNotifier notifier;
  ProfileState state(data, notifier);
  state.LoadProfileStore();
  EXPECT_EQ(notifier.texts(),
            std::vector<std::string>{profile + " is an invaild Profile!\nThe rejected file is kept as " + profile +
                                     ".damaged-2."});
  EXPECT_EQ(ReadFile(profile + ".damaged"), "first damaged profile");
  EXPECT_EQ(ReadFile(profile + ".damaged-2"), "second damaged profile");
  EXPECT_EQ(ReadFile(profile).size(), sizeof(ProfileConfig));
}

// A rejected file that cannot be kept aside is not written over: the program goes on with the factory
// profile in memory and says why the file stays.
TEST(DamagedProfileTest, AProfileThatCannotBeKeptAsideIsLeftAsItIs) {
  TempDir home;
  const std::string data = home.path();
  const std::string profile = ProfileState::ProfilePathIn(data, 0);
  ASSERT_TRUE(CreateDirectories(ProfileState::ProfileFolderIn(data)));
  WriteFile(ProfileState::StorePathIn(data), std::string(sizeof(ProfileStore), '\0'));
  WriteFile(profile, "damaged profile");
  // Every name a copy could take is taken.
  ASSERT_TRUE(CreateDirectory(profile + ".damaged"));
  for (int n = 2; n <= 1000; ++n) ASSERT_TRUE(CreateDirectory(profile + ".damaged-" + std::to_string(n)));
  RecordingNotifier notifier;
  ProfileState state(data, notifier);
  state.LoadProfileStore();
  ASSERT_EQ(notifier.texts().size(), 1u);
  EXPECT_EQ(notifier.texts()[0], profile + " is an invaild Profile!\nThe rejected file could not be kept aside (" +
                                     std::strerror(EEXIST) + "), so it is left as it is.");
  EXPECT_EQ(ReadFile(profile), "damaged profile");
  EXPECT_EQ(state.current().magic, kProfileMagic);
}

// A copy is kept exactly where the file is about to be written over: at start, but neither in the
// read-only look of orbeko-ctl nor at a failed switch, which write nothing.
TEST(DamagedProfileTest, ACopyIsKeptOnlyWhereTheFileIsWrittenOver) {
  TempDir home;
  const std::string data = home.path();
  const std::string first = ProfileState::ProfilePathIn(data, 0);
  const std::string second = ProfileState::ProfilePathIn(data, 1);
  ASSERT_TRUE(CreateDirectories(ProfileState::ProfileFolderIn(data)));
  WriteFile(ProfileState::StorePathIn(data), std::string(sizeof(ProfileStore), '\0'));
  WriteFile(first, "damaged profile");
  RecordingNotifier notifier;
  ProfileState look(data, notifier);
  look.SetReadOnly(true);
  look.LoadProfileStore();
  EXPECT_EQ(notifier.texts(), std::vector<std::string>{first + " is an invaild Profile!"});
  EXPECT_EQ(ReadFile(first), "damaged profile");
  EXPECT_FALSE(fs::exists(first + ".damaged"));

  ProfileState state(data, notifier);
  state.LoadProfileStore();
  EXPECT_EQ(ReadFile(first + ".damaged"), "damaged profile");

  WriteFile(second, "damaged profile");
  notifier.messages.clear();
  EXPECT_EQ(state.SwitchProfile(1), 0);
  EXPECT_EQ(notifier.texts(), std::vector<std::string>{second + " is an invaild Profile!"});
  EXPECT_EQ(ReadFile(second), "damaged profile");
  EXPECT_FALSE(fs::exists(second + ".damaged"));
}

// orbeko-ctl's commands that work on the data folder first clear the temporaries dead saves left there;
// one that does not touch it leaves them.
TEST(StaleTemporariesTest, OrbekoCtlSweepsTheDataFolderBeforeItsWork) {
  TempDir home;
  const std::string data = home / "ORBEKO/7316";
  ASSERT_TRUE(CreateDirectories(ProfileState::ProfileFolderIn(data)));
  const std::vector<std::string> dead = {data + "/Macro.cfg.tmp-999999999-a1B2c3",
                                         ProfileState::ProfilePathIn(data, 2) + ".tmp-999999998-zzzzzz"};
  for (const auto& f : dead) WriteFile(f, "half a save");
  CtlRun run = Ctl(home.path(), "paths");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const auto& f : dead) EXPECT_TRUE(fs::exists(f)) << f;
  run = Ctl(home.path(), "stats");
  ASSERT_EQ(run.status, 0) << run.output;
  for (const auto& f : dead) EXPECT_FALSE(fs::exists(f)) << f;
}

}  // namespace
}  // namespace orbeko
