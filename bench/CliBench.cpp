// What orbeko-ctl costs from start to exit, beside the least any process costs: each command is
// started N times with posix_spawn and waited for, and so is /bin/true (the floor), in one run.
//   build/bench/cli_bench [--rounds N]
//  - `orbeko-ctl --emulate version`: the firmware query itself must pause 50 ms; the goal is to stay
//    within 5 ms of that pause;
//  - `orbeko-ctl profile show`, warm (files and libraries in the page cache) and cold (the page cache
//    dropped before each start, which needs root; skipped and said otherwise).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/FirstStart.h"
#include "platform/AppPaths.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The pause the firmware-version query needs between its command and its answer.
constexpr double kVersionPauseMs = 50.0;
constexpr double kVersionGoalMs = 5.0;

std::vector<std::string> Environment(const std::string& dataHome) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) env.emplace_back(*e);
  }
  env.push_back("XDG_DATA_HOME=" + dataHome);
  return env;
}

// Wall time of one start to exit; negative when the command failed.
double RunOnce(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

bool DropPageCache() {
  ::sync();
  std::ofstream drop("/proc/sys/vm/drop_caches");
  drop << "3\n";
  drop.flush();
  return static_cast<bool>(drop);
}

struct Figures {
  double median = 0, min = 0;
  bool ok = false;
};

Figures Measure(const std::vector<std::string>& args, const std::vector<std::string>& env, int rounds,
                bool cold = false) {
  std::vector<double> times;
  RunOnce(args, env);  // warm-up: libraries and files into the page cache
  for (int i = 0; i < rounds; ++i) {
    if (cold && !DropPageCache()) return {};
    const double ms = RunOnce(args, env);
    if (ms < 0) {
      std::fprintf(stderr, "cli_bench: %s failed\n", args.back().c_str());
      return {};
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return {n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2, times.front(), true};
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 30;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
      return 2;
    }
  }
  char folder[] = "/tmp/orbeko-cli-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  const std::string dataHome = folder;
  const orbeko::AppPaths paths = orbeko::AppPaths::Build(ORBEKO_CTL, dataHome);
  if (!orbeko::SeedDataFolder(paths, 2)) {
    std::fprintf(stderr, "cli_bench: cannot prepare %s\n", dataHome.c_str());
    return 1;
  }
  std::ofstream(paths.deviceModelIniPath) << "[Orbeko]\nDeviceModel=K46\n";
  const auto env = Environment(dataHome);
  const std::string ctl = ORBEKO_CTL;

  const Figures floor = Measure({"/bin/true"}, env, rounds);
  const Figures version = Measure({ctl, "--emulate", "version"}, env, rounds);
  const Figures showWarm = Measure({ctl, "profile", "show"}, env, rounds);
  const bool root = ::geteuid() == 0;
  const Figures showCold = root ? Measure({ctl, "profile", "show"}, env, std::min(rounds, 10), true) : Figures{};
  std::filesystem::remove_all(folder);
  if (!floor.ok || !version.ok || !showWarm.ok) return 1;

  std::printf("%-40s %10s %10s   %s\n", "start to exit", "median", "min", "");
  std::printf("%-40s %7.1f ms %7.1f ms   %s\n", "/bin/true (the floor of any process)", floor.median, floor.min, "");
  std::printf("%-40s %7.1f ms %7.1f ms   above the 50 ms pause: %.1f ms (goal <= %.0f ms: %s)\n",
              "orbeko-ctl --emulate version", version.median, version.min, version.median - kVersionPauseMs,
              kVersionGoalMs, version.median - kVersionPauseMs <= kVersionGoalMs ? "met" : "missed");
  // On a busy machine every start costs more: what the command adds to the pause and to the floor.
  std::printf("%-40s %7.1f ms %7.1f ms   (median and min above the pause and /bin/true)\n", "  of which its own",
              version.median - kVersionPauseMs - floor.median, version.min - kVersionPauseMs - floor.min);
  std::printf("%-40s %7.1f ms %7.1f ms\n", "orbeko-ctl profile show, warm", showWarm.median, showWarm.min);
  if (showCold.ok) {
    std::printf("%-40s %7.1f ms %7.1f ms   (page cache dropped before each start)\n", "orbeko-ctl profile show, cold",
                showCold.median, showCold.min);
  } else {
    std::printf("%-40s %21s   needs root to drop the page cache\n", "orbeko-ctl profile show, cold", "-");
  }
  return 0;
}
