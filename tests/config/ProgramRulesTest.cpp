/*
 * Checks the rules that map a focused program to a profile slot: a rule is either an executable
 * path or a name, and SlotFor and RuleFor test it against the four fields a desktop reports. Rules
 * are saved to and loaded from an INI-style file with [Options] and [Programs] sections. Slots are
 * zero-based in code but written one-based in the file and in messages, so slot 4 is profile 5.
 * Loading skips each line it cannot use and lists it rather than failing. A file that exists but
 * cannot be read is an error, and an absent one is simply no rules.
 */
#include "config/ProgramRules.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/TestSupport.h"

namespace orbeko {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// What a desktop tells, field by field (any may be empty).
FocusedProgram Focused(std::string executable, std::string appId = {}, std::string windowClass = {},
                       std::string instance = {}) {
  // The trailing 0 fills the fifth member of FocusedProgram; no case here depends on it.
  return {std::move(executable), std::move(appId), std::move(windowClass), std::move(instance), 0};
}
// Exe fills only the executable and App only the app id, so each case exercises one field on its
// own.
FocusedProgram Exe(const std::string& path) {
  return Focused(path);
}
FocusedProgram App(const std::string& id) {
  return Focused({}, id);
}

// SetDefaultSlot(4) makes profile 5 the answer whenever no rule matches, as for the empty
// FocusedProgram in the first case.
TEST(ProgramRulesTest, MatchesAsTheRulesSay) {
  ProgramRules rules;
  ASSERT_TRUE(rules.SetDefaultSlot(4));
  ASSERT_TRUE(rules.Set("/usr/games/supertuxkart", 2));
  ASSERT_TRUE(rules.Set("steam", 1));
  ASSERT_TRUE(rules.Set("org.gnome.Nautilus.desktop", 3));
  ASSERT_TRUE(rules.Set("Firefox", 0));
  ASSERT_TRUE(rules.Set("/opt/Game/run", 0));
  ASSERT_TRUE(rules.Set("run", 3));  // any program whose file is called "run" that the path before did not take

  struct Case {
    const char* what;
    FocusedProgram focused;
    int slot;
  };
  // Path rules compare the whole executable path with case kept. Name rules compare without case
  // against the executable's file name, app id, window class or instance, with a trailing .desktop
  // dropped on both sides. For the X11 firefox the fields are firefox-esr, firefox-esr and
  // Navigator, and none equals "firefox", so the default 4 applies.
  const Case cases[] = {
      {"nothing focused", {}, 4},
      {"the executable, exactly", Exe("/usr/games/supertuxkart"), 2},
      {"a path keeps its case", Exe("/usr/games/SuperTuxKart"), 4},
      {"a path is no name: another folder", Exe("/home/u/supertuxkart"), 4},
      {"a name matches the executable's file name", Exe("/usr/lib/steam/steam"), 1},
      {"names ignore case: app id", App("STEAM"), 1},
      {"window class", Focused({}, {}, "Steam"), 1},
      {"instance", Focused({}, {}, {}, "steam"), 1},
      {"the rule's .desktop is dropped", App("org.gnome.Nautilus"), 3},
      {"so is the app id's", App("org.gnome.nautilus.desktop"), 3},
      {"a name is the whole field", App("steamwebhelper"), 4},
      {"a name does not match a folder in the path", Exe("/opt/steam/game"), 4},
      {"firefox as X11 tells it", Focused("/usr/lib/firefox-esr/firefox-esr", {}, "firefox-esr", "Navigator"), 4},
      {"firefox as Wayland tells it", App("firefox"), 0},
      {"the first rule in the file's order wins", Exe("/opt/Game/run"), 0},
      {"a later one takes the rest", Exe("/usr/bin/run"), 3},
      {"any field may be the one", Focused("/usr/bin/x", "y", "STEAM"), 1},
  };
  // SlotFor falls back to the default slot, while RuleFor returns nothing when no rule matches and
  // otherwise the rule as it was stored.
  for (const Case& c : cases) EXPECT_EQ(rules.SlotFor(c.focused), c.slot) << c.what;
  EXPECT_FALSE(rules.RuleFor({}));
  EXPECT_EQ(rules.RuleFor(Focused({}, {}, "steam")), (ProgramRule{"steam", 1}));
}

// A name equal to an existing one, ignoring case and .desktop, replaces that rule's slot in its
// place and keeps its first spelling: "Steam.desktop" turns {"steam",1} into {"steam",3}. Paths
// keep case, so Remove("/usr/bin/Steam") finds nothing.
TEST(ProgramRulesTest, EditsKeepOneRuleAProgramAndRefuseWhatTheFileCannotHold) {
  ProgramRules rules;
  ASSERT_TRUE(rules.Set("steam", 1));
  ASSERT_TRUE(rules.Set("/usr/bin/steam", 2));
  ASSERT_TRUE(rules.Set("Steam.desktop", 3));  // the same name: the rule changes, in its place
  EXPECT_EQ(rules.rules(), (std::vector<ProgramRule>{{"steam", 3}, {"/usr/bin/steam", 2}}));
  EXPECT_FALSE(rules.Remove("/usr/bin/Steam"));
  EXPECT_TRUE(rules.Remove("STEAM"));
  EXPECT_EQ(rules.rules(), (std::vector<ProgramRule>{{"/usr/bin/steam", 2}}));

  // Each refused name could not round-trip as a program line: it is blank, starts with a space,
  // spans two lines, starts a comment, or reads as a section header.
  for (const char* bad : {"", "  ", " steam", "two\nlines", ";steam", "[Options]"}) {
    EXPECT_FALSE(rules.Set(bad, 0)) << bad;
  }
  // Both setters accept only 0 to 4, and the reason uses one-based numbers: slot -1 reads "no
  // profile 0" and slot 5 reads "no profile 6".
  for (const int slot : {-1, 5}) {
    const Status set = rules.Set("game", slot);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error().reason, "no profile " + std::to_string(slot + 1) + ": profiles are 1 to 5");
    EXPECT_FALSE(rules.SetDefaultSlot(slot));
  }
  // Refused calls change nothing: the one rule left by Remove and the default slot 0 remain.
  EXPECT_EQ(rules.rules().size(), 1u);
  EXPECT_EQ(rules.defaultSlot(), 0);
}

TEST(ProgramRulesTest, SavedRulesLoadAsTheyWere) {
  TempDir dir;
  const std::string path = ProgramRules::PathIn(dir / "new/ORBEKO/7316");  // the folder is made
  ProgramRules rules;
  rules.SetEnabled(true);
  ASSERT_TRUE(rules.SetDefaultSlot(2));
  for (const auto& [program, slot] : std::vector<std::pair<std::string, int>>{
           {"/opt/My Game=2/bin/game", 4}, {"zeta", 0}, {"alpha", 1}, {"Ünïcode.App", 3}}) {
    ASSERT_TRUE(rules.Set(program, slot));
  }
  // Only the text from [Options] on is compared. Rules are written in the order they were set
  // (zeta before alpha), with slots one-based (4 becomes =5) and names as given, spaces and '='
  // included.
  ASSERT_TRUE(rules.Save(path));
  EXPECT_EQ(ReadFile(path).substr(ReadFile(path).find("[Options]")),
            "[Options]\nEnabled=1\nDefaultProfile=3\n[Programs]\n/opt/My Game=2/bin/game=5\nzeta=1\nalpha=2\n"
            "Ünïcode.App=4\n");

  // Since the path "/opt/My Game=2/bin/game" loads back whole, a line is split at its last '='.
  std::vector<std::string> skipped;
  const auto loaded = ProgramRules::Load(path, &skipped);
  ASSERT_TRUE(loaded) << loaded.error().reason;
  EXPECT_TRUE(skipped.empty());
  EXPECT_TRUE(loaded->enabled());
  EXPECT_EQ(loaded->defaultSlot(), 2);
  EXPECT_EQ(loaded->rules(), rules.rules());
}

// The file holds a byte order mark, CRLF endings, comment lines, spaces around keys and '=', a
// lowercase [options], an unknown section and a second [Programs]. The case-insensitive header and
// padded key still enable the rules.
TEST(ProgramRulesTest, AHandEditedFileLoadsWhatCanBeReadAndSaysTheRest) {
  TempDir dir;
  const std::string path = dir / "ProgramProfiles.ini";
  WriteFile(path,
            "\xEF\xBB\xBF; my rules\r\n"
            "stray=1\r\n"
            "[options]\r\n"
            "  enabled = 1\r\n"
            "DefaultProfile=6\r\n"
            "Colour=red\r\n"
            "[Programs]\r\n"
            "# games\r\n"
            "/usr/games/supertuxkart = 3\r\n"
            "steam\r\n"
            "=2\r\n"
            "lutris=0\r\n"
            "lutris=x\r\n"
            "Steam=2\r\n"
            "STEAM=4\r\n"
            "[Later]\r\n"
            "whatever=1\r\n"
            "[Programs]\r\n"
            "/usr/games/SuperTuxKart=1");
  std::vector<std::string> skipped;
  const auto loaded = ProgramRules::Load(path, &skipped);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->enabled());
  EXPECT_EQ(loaded->defaultSlot(), 0);
  // "= 3" reads as slot 2. "Steam=2" wins over the later "STEAM=4". The second [Programs] adds
  // rules again, and a path differing only in case is a rule of its own.
  EXPECT_EQ(loaded->rules(),
            (std::vector<ProgramRule>{{"/usr/games/supertuxkart", 2}, {"Steam", 1}, {"/usr/games/SuperTuxKart", 0}}));
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         "line 2 (\"stray=1\") is skipped: it stands before [Options] and [Programs]",
                         "line 5 (\"DefaultProfile=6\") is skipped: the default profile is 1 to 5",
                         "line 6 (\"Colour=red\") is skipped: [Options] has only Enabled and DefaultProfile",
                         "line 10 (\"steam\") is skipped: it has no '='",
                         "line 11 (\"=2\") is skipped: it names no program",
                         "line 12 (\"lutris=0\") is skipped: the profile is 1 to 5",
                         "line 13 (\"lutris=x\") is skipped: the profile is 1 to 5",
                         "line 15 (\"STEAM=4\") is skipped: line 14 has a rule for this program already",
                         "line 16 (\"[Later]\") is skipped: this file has only [Options] and [Programs]",
                     }));
}

// A missing file, even inside a missing folder, loads as the disabled default with slot 0 and no
// rules.
TEST(ProgramRulesTest, AMissingFileIsNoRulesAndAnUnreadableOneAFailure) {
  TempDir dir;
  const auto missing = ProgramRules::Load(dir / "none/ProgramProfiles.ini");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->enabled());
  EXPECT_EQ(missing->defaultSlot(), 0);
  EXPECT_TRUE(missing->rules().empty());

  // A folder where the file belongs reads as an error on any account; a file without read permission only
  // for a user that permissions apply to.
  const std::string folder = dir / "folder";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const auto isFolder = ProgramRules::Load(folder);
  ASSERT_FALSE(isFolder);
  EXPECT_EQ(isFolder.error().error, EISDIR);
  // The reason is "cannot read ", the path and the system's text for the error number.
  EXPECT_EQ(isFolder.error().reason, "cannot read " + folder + ": Is a directory");
  // Save into a path that is a folder fails as well.
  EXPECT_FALSE(ProgramRules().Save(folder));

  const std::string locked = dir / "ProgramProfiles.ini";
  WriteFile(locked, "[Options]\nEnabled=1\n");
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  test::AsUnprivilegedUser({dir.path()}, [&] {
    const auto unreadable = ProgramRules::Load(locked);
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().error, EACCES);
    // Rules nobody could read are not written over.
    EXPECT_FALSE(ProgramRules().Save(locked));
  });
  ::chmod(locked.c_str(), 0600);
  // With read permission restored, the contents are unchanged, so the refused Save wrote nothing.
  EXPECT_EQ(ReadFile(locked), "[Options]\nEnabled=1\n");
}

}  // namespace
}  // namespace orbeko
