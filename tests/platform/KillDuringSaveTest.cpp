// A child process saves the profile, the profile store, the macro library and the statistics over and
// over, switching between two known contents; it is killed at random moments. Every file must then hold
// one of the two contents whole, and the next save must clear the killed child's temporary files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "config/Statistics.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// Everything one round saves, in one of two versions told apart by `version`.
void SaveAll(ProfileState& profiles, MacroLibrary& macros, const std::string& statistics, int version) {
  profiles.current().dpiLevels[0] = 400 + version;
  profiles.buttonMacroTable()[0] = version;  // the store differs too
  profiles.SaveAfterWrite();
  MacroRecord& m = macros.slot(0);
  m.magic = kMacroMagic;
  m.size = kMacroMinSize;
  m.id = 0x16000000 + version;
  macros.SaveMacroLibrary();
  StatisticsRecord r{};
  r.leftPresses = static_cast<std::uint32_t>(1000 + version);
  SaveStatisticsFile(statistics, r);
}

TEST(KillDuringSave, EveryFileIsTheOldOrTheNewContentAndNoTemporaryOutlivesTheNextSave) {
  test::TempDir dir;
  test::RecordingNotifier notifier;
  const std::string statistics = dir / "Sts.cfg";
  ProfileState profiles(dir.path(), notifier);
  MacroLibrary macros(dir.path(), notifier);
  std::filesystem::create_directories(dir / "Profile");
  profiles.LoadProfileStore();
  SaveAll(profiles, macros, statistics, 0);
  const std::vector<std::string> files = {profiles.ProfilePath(0), profiles.StorePath(), macros.Path(), statistics};
  std::vector<std::string> versionA, versionB;
  for (const auto& f : files) versionA.push_back(test::ReadFile(f));
  SaveAll(profiles, macros, statistics, 1);
  for (const auto& f : files) versionB.push_back(test::ReadFile(f));
  for (std::size_t i = 0; i < files.size(); ++i) ASSERT_TRUE(versionA[i] != versionB[i]) << files[i];

  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> delayUs(0, 4000);
  constexpr int kRounds = 150;
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Never outlive the test: an orphan would save forever and hold the test runner's output open.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() == 1) ::_exit(0);
      test::RecordingNotifier quiet;
      ProfileState p(dir.path(), quiet);
      MacroLibrary m(dir.path(), quiet);
      p.LoadProfileStore();
      m.LoadMacroLibrary();
      for (int version = 0;; version ^= 1) SaveAll(p, m, statistics, version);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string now = test::ReadFile(files[i]);
      ASSERT_TRUE(now == versionA[i] || now == versionB[i])
          << files[i] << " is neither version after round " << round << " (" << now.size() << " bytes)";
    }
  }
  // The killed children's temporaries go with the next save of each file.
  SaveAll(profiles, macros, statistics, 0);
  const std::set<std::string> known = {"Profile",      "Sts.cfg",      "Macro.cfg",    "ConfigInfo.cfg", "Profile1.cfg",
                                       "Profile2.cfg", "Profile3.cfg", "Profile4.cfg", "Profile5.cfg"};
  for (const auto& folder : {dir.path(), dir / "Profile"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_TRUE(known.count(entry.path().filename().string())) << "left behind: " << entry.path();
    }
  }
}

// A temporary of a process that still runs is never taken away from it.
TEST(KillDuringSave, ATemporaryOfALiveProcessStays) {
  test::TempDir dir;
  const std::string live = dir / ("Sts.cfg.tmp-" + std::to_string(::getppid()) + "-abcdef");
  const std::string dead = dir / "Sts.cfg.tmp-999999999-abcdef";
  const std::string other = dir / "Macro.cfg.tmp-999999999-abcdef";
  for (const auto& f : {live, dead, other}) test::WriteFile(f, "x");
  const StatisticsRecord r{};
  ASSERT_EQ(SaveStatisticsFile(dir / "Sts.cfg", r), 0);
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(other)) << "only the temporaries of the file being saved";
}

// At start the temporaries of dead saves go from the data folder and its Profile folder, whatever file
// they belonged to; those of live processes, and files that only look alike, stay.
TEST(KillDuringSave, TheStartSweepsEveryDeadSavesTemporaries) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "Profile/deeper");
  const std::vector<std::string> dead = {
      dir / "Sts.cfg.tmp-999999999-abcdef", dir / "Language.cfg.tmp-999999998-Zz09aB",
      dir / "Profile/Profile3.cfg.tmp-999999997-x1y2z3", dir / "Profile/Profile1.cfg.damaged.tmp-999999999-qwerty"};
  const std::vector<std::string> kept = {
      dir / ("Macro.cfg.tmp-" + std::to_string(::getpid()) + "-abcdef"),  // a save of ours, under way
      dir / "Profile/deeper/Sts.cfg.tmp-999999999-abcdef",                // not a folder of ours
      dir / "notes.tmp-999999999-abc",                                    // not a name mkostemp makes
      dir / "notes.tmp-x99999999-abcdef",
      dir / "Profile/Profile1.cfg.damaged",
      dir / "Profile/ConfigInfo.cfg"};
  for (const auto& f : dead) test::WriteFile(f, "half a save");
  for (const auto& f : kept) test::WriteFile(f, "x");
  std::filesystem::create_directory(dir / "Profile/Profile2.cfg.tmp-999999999-abcdef");  // a folder, not ours

  SweepStaleSaves(dir.path());
  for (const auto& f : dead) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  for (const auto& f : kept) EXPECT_TRUE(std::filesystem::exists(f)) << f;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Profile/Profile2.cfg.tmp-999999999-abcdef"));
}

}  // namespace
}  // namespace orbeko
