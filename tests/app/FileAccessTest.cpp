// The user's data files out of reach: each file that cannot be read, cannot be written, has a folder in its
// place, or lies in a data folder that is a file. Every row runs as an ordinary user (under root in a child
// dropped to "nobody"), through the core as the window uses it and through orbeko-ctl, and checks what the
// user is told, and that no byte the user had is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "cli/CtlRunner.h"
#include "config/FileMessages.h"
#include "config/Language.h"
#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "config/Statistics.h"
#include "config/UiText.h"
#include "platform/FileUtil.h"
#include "platform/Sleeper.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::ReadFile;
using test::RecordingNotifier;
using test::TempDir;
using test::WriteFile;

constexpr uid_t kNobody = 65534;

// How a file is out of reach.
enum class Access {
  kUnreadable,  // mode 200: may be written, not read
  kForeign,     // another user's, mode 600 (left by a run with sudo)
  kUnwritable,  // mode 400
  kFolder,      // a folder stands where the file belongs
};

const char* Name(Access a) {
  switch (a) {
    case Access::kUnreadable:
      return "unreadable";
    case Access::kForeign:
      return "another user's";
    case Access::kUnwritable:
      return "unwritable";
    case Access::kFolder:
      return "a folder";
  }
  return "";
}

// What the program reports for each: reading or writing gives this errno.
int ErrnoOf(Access a) {
  return a == Access::kFolder ? EISDIR : EACCES;
}

std::string Bytes(const void* p, std::size_t n) {
  return std::string(static_cast<const char*>(p), n);
}

// A data folder a user has used: a macro the first profile runs, that profile with its own DPI, the store
// marking it, counts, a language choice.
class UsedDataFolder {
 public:
  UsedDataFolder() {
    std::filesystem::create_directories(data + "/Profile");
    auto library = std::make_unique<MacroRecord[]>(MacroLibrary::kSlotCount);
    std::memset(library.get(), 0, MacroLibrary::kFileSize);
    library[0] = test::SampleMacro(0x16000001, "Reload");
    WriteFile(data + "/Macro.cfg", Bytes(library.get(), MacroLibrary::kFileSize));

    auto profile = std::make_unique<ProfileConfig>();
    FillDefaultProfile(*profile);
    profile->dpiLevels[0] = 1600;
    WriteFile(ProfileState::ProfilePathIn(data, 0), Bytes(profile.get(), sizeof(ProfileConfig)));
    auto store = std::make_unique<ProfileStore>();
    std::memset(store.get(), 0, sizeof(ProfileStore));
    store->slots[0].slotMagic = kSlotMagic;
    store->slots[0].active = 1;
    store->slots[0].buttonMacroIds[3] = 0x16000001;
    WriteFile(ProfileState::StorePathIn(data), Bytes(store.get(), sizeof(ProfileStore)));

    const StatisticsRecord counts{123, 4, 56, 7, 8, 9000};
    WriteFile(data + "/Sts.cfg", Bytes(&counts, sizeof counts));
    WriteFile(data + "/Language.cfg", std::string("\x03\0\0\0", 4));
  }

  // Puts `file` out of reach as `access` says. Called as the data folder's owner; a foreign file is made
  // while still root (or, for a user who cannot give files away, made unreadable to everyone).
  void Restrict(const std::string& file, Access access) const {
    const std::string path = data + "/" + file;
    switch (access) {
      case Access::kUnreadable:
        ::chmod(path.c_str(), 0200);
        break;
      case Access::kForeign:
        if (::geteuid() == 0) {
          ::chown(path.c_str(), 0, 0);
          ::chmod(path.c_str(), 0600);
        } else {
          ::chmod(path.c_str(), 0000);
        }
        break;
      case Access::kUnwritable:
        ::chmod(path.c_str(), 0400);
        break;
      case Access::kFolder:
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        WriteFile(path + "/keep", "what the user put there");
        break;
    }
  }

  // The bytes of `file` as root sees them (a folder: the one file in it), to compare before and after.
  std::string Content(const std::string& file) const {
    const std::string path = data + "/" + file;
    return std::filesystem::is_directory(path) ? "folder:" + ReadFile(path + "/keep") : ReadFile(path);
  }

  // Gives the tree to "nobody" (under root) but for a file that is to stay another user's.
  void GiveAway(const std::string& keepForeign) const {
    if (::geteuid() != 0) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
      if (entry.path() != data + "/" + keepForeign) ::lchown(entry.path().c_str(), kNobody, kNobody);
    }
    ::lchown(home.path().c_str(), kNobody, kNobody);
  }

  TempDir home;  // XDG_DATA_HOME
  const std::string data = home.path() + "/ORBEKO/7316";
};

// Runs `body` as an ordinary user, with the folder set up as the row says; afterwards the file holds what
// it held before, byte for byte (a folder in its place, the folder and its file).
void AsUserWith(const UsedDataFolder& folder, const std::string& file, Access access,
                const std::function<void()>& body) {
  if (access != Access::kForeign) folder.Restrict(file, access);
  folder.GiveAway(access == Access::kForeign ? file : std::string());
  if (access == Access::kForeign) folder.Restrict(file, access);
  const std::string before = folder.Content(file);
  test::AsUnprivilegedUser({}, body);
  const std::string after = folder.Content(file);
  EXPECT_TRUE(after == before) << "the user's " << file << " was changed: " << before.size() << " bytes before, "
                               << after.size() << " after";
}

// The language texts the window shows, so the documented texts are what the checks see.
class FileAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadUiText(ORBEKO_LANGUAGE_DIR "/en.xml")); }
  void TearDown() override { LoadUiText("/nonexistent"); }
};

// ---- through the core, as the window loads and saves ----------------------------------------------------

struct CoreRow {
  const char* file;
  Access access;
};

// Start-up and one save the user asks for, of the file's owner: the macro library stores a new macro, the
// profile state saves after a write to the mouse, the statistics save at the end, the saved language is
// read and switched to as the window does at start.
void StartAndSave(const std::string& file, const AppPaths& paths, UserNotifier& notifier) {
  if (file == "Macro.cfg") {
    RecordingSleeper sleeper;
    MacroLibrary library(paths.dataFolder, notifier, sleeper);
    library.LoadMacroLibrary();
    const MacroRecord fresh = test::SampleMacro(0x16000002, "Jump");
    EXPECT_EQ(library.StoreMacroRecord(&fresh), 0);
  } else if (file == "Sts.cfg") {
    StatisticsFile statistics(paths.dataFolder + "/Sts.cfg", notifier);
    StatisticsRecord counts{};
    statistics.Load(counts);
    counts.leftPresses += 1;
    EXPECT_FALSE(statistics.Save(counts, false));
    // A timed save that fails the same way again is not told twice; the save at the end is.
    statistics.Save(counts, false);
    EXPECT_FALSE(statistics.Save(counts, true));
  } else if (file == "Language.cfg") {
    const int index = ReadSavedLanguage(paths, notifier);
    if (index != 0) SwitchLanguage(index, paths, "K46", notifier);
  } else {
    ProfileState profiles(paths.dataFolder, notifier);
    profiles.LoadProfileStore();
    EXPECT_FALSE(profiles.SaveAfterWrite());
  }
}

class FileAccessCoreTest : public FileAccessTest, public ::testing::WithParamInterface<CoreRow> {};

TEST_P(FileAccessCoreTest, TheUserIsToldTheFileAndTheReasonAndKeepsItsBytes) {
  const CoreRow row = GetParam();
  UsedDataFolder folder;
  const std::string path = folder.data + "/" + row.file;
  AppPaths paths;
  paths.dataFolder = folder.data;
  paths.programFolder = folder.home.path();

  AsUserWith(folder, row.file, row.access, [&] {
    RecordingNotifier notifier;
    StartAndSave(row.file, paths, notifier);
    // Said, with the file and the system's reason, and said once: not a box per attempt.
    const std::string reason = std::strerror(ErrnoOf(row.access));
    int naming = 0;
    for (const auto& text : notifier.texts()) {
      if (text.find(path) != std::string::npos && text.find(reason) != std::string::npos) ++naming;
    }
    EXPECT_GE(naming, 1) << ::testing::PrintToString(notifier.texts());
    EXPECT_LE(naming, 2) << ::testing::PrintToString(notifier.texts());
    // Denied access keeps the documented text first.
    if (row.access == Access::kUnwritable) {
      bool documented = false;
      for (const auto& text : notifier.texts()) documented |= text.rfind("Access to the file was denied. ", 0) == 0;
      EXPECT_TRUE(documented) << ::testing::PrintToString(notifier.texts());
    }
  });
}

std::vector<CoreRow> CoreRows() {
  std::vector<CoreRow> rows;
  for (const char* file : {"Macro.cfg", "Profile/Profile1.cfg", "Profile/ConfigInfo.cfg", "Sts.cfg", "Language.cfg"}) {
    for (Access access : {Access::kUnreadable, Access::kForeign, Access::kUnwritable, Access::kFolder}) {
      rows.push_back({file, access});
    }
  }
  return rows;
}

std::string RowName(const char* file, Access access) {
  std::string name = std::string(file) + "_" + Name(access);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachFile, FileAccessCoreTest, ::testing::ValuesIn(CoreRows()),
                         [](const auto& info) { return RowName(info.param.file, info.param.access); });

// A macro library that could not be read stays not loaded: nothing goes into it and nothing is written,
// also when it becomes readable later in the run.
TEST_F(FileAccessTest, AnUnreadableMacroLibraryTakesNothingIn) {
  UsedDataFolder folder;
  const MacroRecord exported = test::SampleMacro(0x03000007, "Imported");
  WriteFile(folder.home / "one.cfg", Bytes(&exported, sizeof exported));
  AsUserWith(folder, "Macro.cfg", Access::kUnreadable, [&] {
    RecordingNotifier notifier;
    RecordingSleeper sleeper;
    MacroLibrary library(folder.data, notifier, sleeper);
    EXPECT_EQ(library.LoadMacroLibrary(), 0);
    EXPECT_FALSE(library.IsLoaded());
    ::chmod(library.Path().c_str(), 0600);
    std::string message;
    EXPECT_EQ(library.ImportMacroRecord(folder.home / "one.cfg", message), MacroLibrary::ImportResult::kNotSaved);
    library.DeleteMacroRecord(0x16000001);
    EXPECT_FALSE(library.SaveMacroLibrary());
    EXPECT_EQ(library.FindMacroRecord(0x03000007), nullptr);
    ASSERT_EQ(notifier.messages.size(), 4u);
    EXPECT_EQ(notifier.messages[0].kind, RecordingNotifier::Message::kInfoBox);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(notifier.messages[i].text, SaveRefusedText(library.Path(), EACCES));
  });
}

// An unreadable profile at start: the program goes on with the factory profile in memory, the file stays.
TEST_F(FileAccessTest, AnUnreadableProfileIsNotReplacedByTheFactoryProfile) {
  UsedDataFolder folder;
  AsUserWith(folder, "Profile/Profile1.cfg", Access::kUnreadable, [&] {
    RecordingNotifier notifier;
    ProfileState profiles(folder.data, notifier);
    profiles.LoadProfileStore();
    EXPECT_EQ(profiles.current().magic, kProfileMagic);
    EXPECT_EQ(profiles.current().dpiLevels[0], 750);
    ASSERT_FALSE(notifier.messages.empty());
    EXPECT_EQ(notifier.messages[0].text, UnreadableFileText(profiles.ProfilePath(0), EACCES));
  });
}

TEST_F(FileAccessTest, ASavedLanguageThatCannotBeReadKeepsTheSkinsLanguage) {
  UsedDataFolder folder;
  AppPaths paths;
  paths.dataFolder = folder.data;
  AsUserWith(folder, "Language.cfg", Access::kUnreadable, [&] {
    RecordingNotifier notifier;
    // 0 switches nothing at start: the skin's language stays, Language.cfg is not rewritten.
    EXPECT_EQ(ReadSavedLanguage(paths, notifier), 0);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0].text, UnreadableFileText(folder.data + "/Language.cfg", EACCES));
  });
}

TEST_F(FileAccessTest, ADataFolderThatIsAFileIsOneMessageAndNoLanguageSwitch) {
  TempDir home;
  std::filesystem::create_directories(home / "ORBEKO");
  WriteFile(home / "ORBEKO/7316", "not a folder");
  AppPaths paths;
  paths.dataFolder = home / "ORBEKO/7316";
  EXPECT_EQ(DataFolderError(paths.dataFolder), ENOTDIR);
  EXPECT_EQ(DataFolderError(paths.dataFolder + "/Profile"), ENOTDIR);
  EXPECT_EQ(DataFolderError(home / "ORBEKO"), 0);
  EXPECT_EQ(DataFolderError(home / "none/7316"), 0);  // made at the first start
  RecordingNotifier notifier;
  EXPECT_EQ(ReadSavedLanguage(paths, notifier), 0);
  EXPECT_TRUE(notifier.messages.empty());
  EXPECT_EQ(ReadFile(home / "ORBEKO/7316"), "not a folder");
}

// ---- through orbeko-ctl ---------------------------------------------------------------------------------

struct CtlRow {
  const char* file;
  Access access;
  const char* command;  // {macro} and {profile} stand for files to import
};

class FileAccessCtlTest : public FileAccessTest, public ::testing::WithParamInterface<CtlRow> {};

TEST_P(FileAccessCtlTest, FailsWithTheFileAndTheReasonAndKeepsItsBytes) {
  const CtlRow row = GetParam();
  UsedDataFolder folder;
  const MacroRecord exported = test::SampleMacro(0x03000007, "Imported");
  WriteFile(folder.home / "macro.cfg", Bytes(&exported, sizeof exported));
  {
    RecordingNotifier quiet;
    ProfileState other(folder.home / "other", quiet);
    std::string text;
    ASSERT_TRUE(other.ExportProfile(folder.home / "profile.cfg", text)) << text;
  }
  std::string command = row.command;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"{macro}", folder.home / "macro.cfg"},
                                 std::pair<std::string, std::string>{"{profile}", folder.home / "profile.cfg"}}) {
    if (const auto at = command.find(from); at != std::string::npos) command.replace(at, from.size(), "'" + to + "'");
  }
  const std::string path = folder.data + "/" + row.file;

  AsUserWith(folder, row.file, row.access, [&] {
    const CtlRun run = Ctl(folder.home.path(), command);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(path), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(std::strerror(ErrnoOf(row.access))), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("imported into"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("import success"), std::string::npos) << run.output;
  });
}

INSTANTIATE_TEST_SUITE_P(
    EachFile, FileAccessCtlTest,
    ::testing::Values(CtlRow{"Macro.cfg", Access::kUnreadable, "macro import {macro}"},
                      CtlRow{"Macro.cfg", Access::kForeign, "macro import {macro}"},
                      CtlRow{"Macro.cfg", Access::kUnwritable, "macro import {macro}"},
                      CtlRow{"Macro.cfg", Access::kFolder, "macro import {macro}"},
                      CtlRow{"Macro.cfg", Access::kUnreadable, "macro list"},
                      CtlRow{"Macro.cfg", Access::kForeign, "--emulate apply"},
                      CtlRow{"Profile/Profile1.cfg", Access::kUnreadable, "profile import {profile}"},
                      CtlRow{"Profile/Profile1.cfg", Access::kUnwritable, "profile import {profile}"},
                      CtlRow{"Profile/Profile1.cfg", Access::kFolder, "--emulate apply"},
                      CtlRow{"Profile/ConfigInfo.cfg", Access::kForeign, "profile import {profile}"},
                      CtlRow{"Profile/ConfigInfo.cfg", Access::kUnwritable, "--emulate apply"},
                      CtlRow{"Sts.cfg", Access::kUnreadable, "stats"}, CtlRow{"Sts.cfg", Access::kFolder, "stats"}),
    [](const auto& info) {
      std::string name = RowName(info.param.file, info.param.access) + "_" + info.param.command;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Every command that reads or saves the user's files says once that the data folder is a file, and ends.
TEST(FileAccessCtlDataFolderTest, ADataFolderThatIsAFileIsOneLineAndExitOne) {
  TempDir home;
  std::filesystem::create_directories(home / "ORBEKO");
  WriteFile(home / "ORBEKO/7316", "not a folder");
  WriteFile(home / "profile.cfg", "");
  for (const char* command : {"macro list", "macro import /dev/null", "profile show", "profile export x.cfg", "stats",
                              "stats --reset", "--emulate apply"}) {
    const CtlRun run = Ctl(home.path(), command);
    EXPECT_EQ(run.status, 1) << command << ": " << run.output;
    EXPECT_EQ(run.output, "orbeko-ctl: " + DataFolderNotAFolderText(home / "ORBEKO/7316") + "\n") << command;
  }
  EXPECT_EQ(ReadFile(home / "ORBEKO/7316"), "not a folder");
}

}  // namespace
}  // namespace orbeko
