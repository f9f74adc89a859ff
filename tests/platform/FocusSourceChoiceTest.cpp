// The choice of the focused program's source from the session's environment, the KWin script's place,
// and the reported sources' delivery.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FocusSourceChoice.h"
#include "platform/PollFdWatcher.h"
#include "platform/ReportedFocusSource.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// One row of the session table: the environment handed to PlanFocusSource, the answer the
// compositor gives if asked, the kind that must be chosen, and a fragment the plan's reason must
// contain.
struct PlanCase {
  const char* name;
  FocusEnvironment env;
  bool wlr;  // the compositor offers zwlr_foreign_toplevel_manager_v1
  FocusSourceKind kind;
  // Only searched for with find, so a row checks the part of the message it cares about and stays
  // valid when the rest of the wording changes.
  const char* reasonHas;
};

// Fills FocusEnvironment by position as forced source, Wayland socket, session type, X display and
// current desktop; wlrOffered stays null because each test installs its own counting callback.
FocusEnvironment Env(std::string forced, std::string wayland, std::string session, std::string display,
                     std::string desktop) {
  return FocusEnvironment{std::move(forced),  std::move(wayland), std::move(session),
                          std::move(display), std::move(desktop), nullptr};
}

// Rows to read together: WaylandWithoutSocket says the compositor offers wlr, yet the result is
// kKWin, because with no socket it is never asked; ForcedX11 wins over a Wayland KDE session; the
// unknown forced value "xorg" is ignored and the plan falls back to the X session.
const PlanCase kPlans[] = {
    {"X11Session", Env("", "", "x11", ":0", "XFCE"), false, FocusSourceKind::kX11, "DISPLAY=:0"},
    // Plasma and GNOME on X11 keep _NET_ACTIVE_WINDOW like any window manager.
    {"KdeOnX11", Env("", "", "x11", ":0", "KDE"), false, FocusSourceKind::kX11, "X session"},
    {"Sway", Env("", "wayland-1", "wayland", ":1", "sway"), true, FocusSourceKind::kWlr,
     "zwlr_foreign_toplevel_manager_v1"},
    {"KdeWayland", Env("", "wayland-0", "wayland", ":1", "KDE"), false, FocusSourceKind::kKWin, "KWin script"},
    {"GnomeWayland", Env("", "wayland-0", "wayland", ":0", "ubuntu:GNOME"), false, FocusSourceKind::kGnome,
     "gnome-extensions enable orbeko-focus@orbeko.com"},
    // XWayland's DISPLAY sees only X programs' windows: it is no way to see the focus.
    {"OtherWayland", Env("", "wayland-0", "wayland", ":0", "Weston"), false, FocusSourceKind::kNone,
     "cannot see the focused program here (Wayland session (WAYLAND_DISPLAY=wayland-0) of a compositor without"},
    {"WaylandWithoutSocket", Env("", "", "wayland", "", "kde"), true, FocusSourceKind::kKWin, "XDG_SESSION_TYPE"},
    {"Nothing", Env("", "", "tty", "", ""), false, FocusSourceKind::kNone,
     "cannot see the focused program here (no X11 display and no Wayland session)"},
    {"ForcedX11", Env("x11", "wayland-0", "wayland", ":0", "KDE"), true, FocusSourceKind::kX11,
     "ORBEKO_FOCUS_SOURCE=x11"},
    {"ForcedGnome", Env("gnome", "", "x11", ":0", ""), false, FocusSourceKind::kGnome, "ORBEKO_FOCUS_SOURCE=gnome"},
    {"ForcedNone", Env("none", "", "x11", ":0", ""), false, FocusSourceKind::kNone,
     "cannot see the focused program here (ORBEKO_FOCUS_SOURCE=none)"},
    {"UnknownForcedIsIgnored", Env("xorg", "", "x11", ":0", ""), false, FocusSourceKind::kX11, "X session"},
};

class PlanFocusSourceTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanFocusSourceTest, ChoosesBySession) {
  FocusEnvironment env = GetParam().env;
  int asked = 0;
  // Counts each call and answers with the row's wlr flag, so the check below can prove the plan
  // asked the compositor at most once, and only when it had to.
  env.wlrOffered = [&] {
    ++asked;
    return GetParam().wlr;
  };
  const FocusSourcePlan plan = PlanFocusSource(env);
  EXPECT_EQ(plan.kind, GetParam().kind);
  EXPECT_NE(plan.reason.find(GetParam().reasonHas), std::string::npos) << plan.reason;
  // The compositor is asked only where its answer counts: a Wayland session with a socket to ask.
  EXPECT_EQ(asked, env.forced.empty() && !env.waylandDisplay.empty() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, PlanFocusSourceTest, ::testing::ValuesIn(kPlans),
                         [](const auto& info) { return std::string(info.param.name); });

// The script is found by its main.js file, not its folder. The installed package is found relative
// to the program folder: from root/usr/lib/orbeko up to root/usr, then share/kwin/scripts. Once it
// exists, it wins over the copy inside the program folder.
TEST(KWinScriptPathTest, InstalledPackageFirstThenTheProgramFolder) {
  test::TempDir root;
  const std::string program = root / "usr/lib/orbeko";
  std::filesystem::create_directories(program + "/kwin/orbeko-focus/contents/code");
  EXPECT_EQ(KWinScriptPath(program), "");
  test::WriteFile(program + "/kwin/orbeko-focus/contents/code/main.js", "//");
  EXPECT_EQ(KWinScriptPath(program), program + "/kwin/orbeko-focus/contents/code/main.js");
  std::filesystem::create_directories(root / "usr/share/kwin/scripts/orbeko-focus/contents/code");
  test::WriteFile(root / "usr/share/kwin/scripts/orbeko-focus/contents/code/main.js", "//");
  EXPECT_EQ(KWinScriptPath(program), root / "usr/share/kwin/scripts/orbeko-focus/contents/code/main.js");
}

// The names the program loads and documents are those of the packages it ships.
TEST(KWinScriptPathTest, TheShippedPackagesCarryTheProgramsNames) {
  // ORBEKO_SOURCE_DIR is a string literal set at build time; adjacent literals join into the path
  // of the source tree's data folder.
  const std::string data = ORBEKO_SOURCE_DIR "/data";
  EXPECT_TRUE(std::filesystem::is_regular_file(data + "/kwin/" + kKWinScriptName + "/contents/code/main.js"));
  EXPECT_TRUE(std::filesystem::is_regular_file(data + "/gnome-shell/" + kGnomeExtensionUuid + "/extension.js"));
}

TEST(ReportedFocusSourceTest, DeliversReportsWhileStartedWithTheExecutableOfThePid) {
  ReportedFocusSource source("gnome");
  PollFdWatcher watcher;
  std::vector<FocusedProgram> seen;
  // Sent before Start, so it must not show up among the deliveries checked below.
  source.Report(FocusedProgram{"", "early", "", "", 0});
  ASSERT_TRUE(source.Start(watcher, [&](const FocusedProgram& p) { seen.push_back(p); }));
  EXPECT_TRUE(watcher.empty()) << "it watches nothing";
  const int self = static_cast<int>(::getpid());
  // A report with a pid gets its executable filled in from that process; using this test's own pid
  // makes /proc/self/exe the expected value.
  source.Report(FocusedProgram{"", "org.test.App", "App", "app", self});
  // An empty report is still delivered, as the default FocusedProgram; pid 0 gives no executable.
  source.Report(FocusedProgram{"", "", "", "", 0});
  source.Stop();
  // Sent after Stop, so it is dropped, like the early one.
  source.Report(FocusedProgram{"", "late", "", "", 0});
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(seen, (std::vector<FocusedProgram>{{exe, "org.test.App", "App", "app", self}, {}}));
}

TEST(ExecutableOfProcessTest, NamesTheFileAProgramWasStartedFromEvenWhenReplaced) {
  test::TempDir dir;
  const std::string copy = dir / "replaced-sleep";
  // A private copy, so the file can be deleted while the child still runs from it.
  std::filesystem::copy_file("/bin/sleep", copy);
  // The copy needs the execute bit for execl to start it.
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  const pid_t child = ::fork();
  // The child only execs; _exit(127) on failure keeps it from returning into the test framework's
  // code.
  if (child == 0) {
    ::execl(copy.c_str(), copy.c_str(), "30", nullptr);
    ::_exit(127);
  }
  ASSERT_GT(child, 0);
  // Running once its /proc entry names the copy, which a package update then replaces.
  for (int i = 0; i < 200 && ExecutableOfProcess(child) != copy; ++i) ::usleep(10000);
  EXPECT_EQ(ExecutableOfProcess(child), copy);
  // Deleting the running binary makes the kernel's link target end in " (deleted)", which
  // ExecutableOfProcess must strip.
  std::filesystem::remove(copy);
  EXPECT_EQ(ExecutableOfProcess(child), copy) << "without the kernel's \" (deleted)\"";
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // After waitpid has reaped the child, its /proc entry is gone.
  EXPECT_EQ(ExecutableOfProcess(child), "") << "a process that is gone";
  // Pid 0 names no process, so the result is empty.
  EXPECT_EQ(ExecutableOfProcess(0), "");
}

}  // namespace
}  // namespace orbeko
