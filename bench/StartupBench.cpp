// What the desktop program costs beside the least a Qt 6 window costs: orbeko-driver --emulate and a bare
// frameless Qt window of the same size (bare_window), measured in one run under an X server
// (xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/startup_bench [--rounds N] [--idle SECONDS]):
//  - start to mapped: from just before the spawn to the MapNotify of the window with the expected title,
//    seen on the root window (no polling); rounds alternate between the two, after one warm-up each;
//  - resident memory (VmRSS) 3 s after mapping;
//  - CPU time (utime+stime) and wake-ups (voluntary and involuntary context switches of every thread)
//    over an idle stretch that starts after the program's one-shot updater timer, with the window shown
//    and the pointer still, then (the program only) after its close button's hide.
// Only ratios and differences of the same run mean anything on a busy machine.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/FirstStart.h"
#include "platform/AppPaths.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kProgramTitle = "Orbeko K-Gaming Mouse Driver";
// Coarse Qt timers may fire up to 5 % late, later on a busy machine: the idle stretch starts a second
// after the 3 s updater timer.
constexpr double kRssDelayS = 3.0;
constexpr double kIdleSettleS = 1.0;
constexpr double kMapTimeoutS = 30.0;
// The wait between the two looks for a mouse in firmware-update mode, which comes before the window.
constexpr double kFirmwareLooksApartMs = 500.0;

struct Target {
  const char* label;
  std::string path;
  std::vector<std::string> args;
  std::string title;
};

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void SleepFor(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Sees top-level windows appear through SubstructureNotify on the root window, selected once before any
// process starts, so a map can never slip by unseen.
class MapWatcher {
 public:
  bool Open() {
    conn_ = xcb_connect(nullptr, nullptr);
    if (!conn_ || xcb_connection_has_error(conn_)) return false;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t c = xcb_change_window_attributes_checked(conn_, root_, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* e = xcb_request_check(conn_, c)) {
      std::free(e);
      return false;
    }
    netWmName_ = Atom("_NET_WM_NAME");
    return true;
  }
  ~MapWatcher() {
    if (conn_) xcb_disconnect(conn_);
  }

  // The window of the last WaitForMap (or the frame holding it).
  xcb_window_t mappedWindow() const { return mappedWindow_; }

  // Asks the window to close as a window manager does (WM_DELETE_WINDOW); the program hides.
  bool Close(xcb_window_t w) {
    xcb_window_t target = TitledWithin(w);
    if (!target) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = Atom("WM_PROTOCOLS");
    message.data.data32[0] = Atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn_, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(conn_);
    return true;
  }

  // Drops what earlier runs left in the queue.
  void Drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) std::free(e);
  }

  // The arrival time of the MapNotify of a window titled `title` (or of a frame holding it, under a
  // reparenting window manager); nothing when the process ends first or the wait times out.
  std::optional<Clock::time_point> WaitForMap(const std::string& title, pid_t pid) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(kMapTimeoutS);
    const int fd = xcb_get_file_descriptor(conn_);
    while (Clock::now() < deadline) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
        const auto arrived = Clock::now();
        const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
        const xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
        std::free(e);
        if (mapped && Holds(w, title)) {
          mappedWindow_ = w;
          return arrived;
        }
      }
      if (xcb_connection_has_error(conn_)) return std::nullopt;
      // Looked at, not reaped: the caller still ends and reaps it.
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
        std::fprintf(stderr, "startup_bench: the process ended before its window was mapped (status %d)\n",
                     info.si_status);
        return std::nullopt;
      }
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, 50);
    }
    std::fprintf(stderr, "startup_bench: no window titled \"%s\" within %.0f s\n", title.c_str(), kMapTimeoutS);
    return std::nullopt;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    auto c = xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(conn_, c, nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
  }

  std::string Property(xcb_window_t w, xcb_atom_t atom) {
    auto c = xcb_get_property(conn_, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* r = xcb_get_property_reply(conn_, c, nullptr);
    std::string s;
    if (r && r->format == 8) {
      s.assign(static_cast<const char*>(xcb_get_property_value(r)),
               static_cast<std::size_t>(xcb_get_property_value_length(r)));
    }
    std::free(r);
    return s;
  }

  bool Titled(xcb_window_t w, const std::string& title) {
    return Property(w, netWmName_) == title || Property(w, XCB_ATOM_WM_NAME) == title;
  }

  // `w` itself when it has a title, else its first titled child (under a reparenting window manager).
  xcb_window_t TitledWithin(xcb_window_t w) {
    if (!Property(w, netWmName_).empty() || !Property(w, XCB_ATOM_WM_NAME).empty()) return w;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr);
    xcb_window_t found = 0;
    if (tree) {
      const xcb_window_t* kids = xcb_query_tree_children(tree);
      for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        if (!Property(kids[i], XCB_ATOM_WM_NAME).empty()) found = kids[i];
      }
    }
    std::free(tree);
    return found;
  }

  bool Holds(xcb_window_t w, const std::string& title) {
    if (Titled(w, title)) return true;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr);
    bool found = false;
    if (tree) {
      const xcb_window_t* kids = xcb_query_tree_children(tree);
      for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) found = Titled(kids[i], title);
    }
    std::free(tree);
    return found;
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t netWmName_ = XCB_ATOM_NONE;
  xcb_window_t mappedWindow_ = 0;
};

// Where the programs' standard error goes; shown only when a start fails.
std::string childLog;

void ShowChildLog() {
  std::ifstream in(childLog);
  std::string line, text;
  while (std::getline(in, line)) text += "  | " + line + "\n";
  if (!text.empty())
    std::fprintf(stderr, "startup_bench: what the programs wrote to standard error:\n%s", text.c_str());
}

pid_t Spawn(const Target& t, const std::vector<std::string>& env) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(t.path.c_str()));
  for (const auto& a : t.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // The programs' own output would break up the table.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, childLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, t.path.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "startup_bench: cannot start %s: %s\n", t.path.c_str(), std::strerror(rc));
    return -1;
  }
  return pid;
}

// SIGTERM, then SIGKILL if the closing order takes longer than 10 s.
void Terminate(pid_t pid, const char* label) {
  ::kill(pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "startup_bench: %s ignored SIGTERM for 10 s; killed\n", label);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return;
    }
    SleepFor(0.01);
  }
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

long StatusField(const std::string& status, const char* key) {
  const std::string k = std::string("\n") + key + ":";
  const auto at = status.find(k);
  return at == std::string::npos ? -1 : std::strtol(status.c_str() + at + k.size(), nullptr, 10);
}

struct ThreadSample {
  std::string name;
  long wakeups = 0;      // since the thread started
  long long runNs = -1;  // from schedstat, finer than the clock ticks of stat
};

struct Sample {
  double cpuMs = 0;  // utime+stime of the whole process
  std::map<int, ThreadSample> threads;
};

Sample TakeSample(pid_t pid) {
  Sample s;
  const std::string proc = "/proc/" + std::to_string(pid);
  const std::string stat = ReadText(proc + "/stat");
  const auto close = stat.rfind(')');
  if (close != std::string::npos) {
    // Fields after the command name start at field 3; utime and stime are fields 14 and 15.
    std::istringstream in(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
      if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
      if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    s.cpuMs = 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(proc + "/task", ec)) {
    const int tid = std::atoi(entry.path().filename().c_str());
    const std::string status = ReadText(entry.path() / "status");
    if (status.empty()) continue;
    ThreadSample t;
    t.name = ReadText(entry.path() / "comm");
    if (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
    t.wakeups = StatusField(status, "voluntary_ctxt_switches") + StatusField(status, "nonvoluntary_ctxt_switches");
    const std::string sched = ReadText(entry.path() / "schedstat");
    if (!sched.empty()) t.runNs = std::strtoll(sched.c_str(), nullptr, 10);
    s.threads[tid] = t;
  }
  return s;
}

double RssMb(pid_t pid) {
  return static_cast<double>(StatusField("\n" + ReadText("/proc/" + std::to_string(pid) + "/status"), "VmRSS")) /
         1024.0;
}

// Idle, nothing should wake the program: the mouse picture and the travel counter wait for the pointer to
// move, the saves and redraws for a count to change, the wheel-lines check for an edit.
struct IdleFigures {
  double rssMb = 0;
  double cpuMs = 0;
  double runMs = -1;
  long wakeups = 0;
  int threadsBefore = 0, threadsAfter = 0;
  std::vector<std::string> byThread;  // name[tid] idle/since start
  bool ok = false;
};

// Wake-ups, CPU and run time of every thread between two samples.
void Compare(const Sample& a, const Sample& b, IdleFigures& f) {
  f.cpuMs = b.cpuMs - a.cpuMs;
  f.threadsBefore = static_cast<int>(a.threads.size());
  f.threadsAfter = static_cast<int>(b.threads.size());
  long long runNs = 0;
  bool haveRun = true;
  for (const auto& [tid, after] : b.threads) {
    const auto before = a.threads.find(tid);
    const long w = after.wakeups - (before == a.threads.end() ? 0 : before->second.wakeups);
    const long long beforeNs = before == a.threads.end() ? 0 : before->second.runNs;
    if (after.runNs < 0) haveRun = false;
    runNs += after.runNs - beforeNs;
    f.wakeups += w;
    f.byThread.push_back(after.name + "[" + std::to_string(tid) + "] " + std::to_string(w) + "/" +
                         std::to_string(after.wakeups));
  }
  if (haveRun) f.runMs = static_cast<double>(runNs) / 1e6;
  f.ok = true;
}

// Shown and still; then, when `hidden` is given, hidden by the close button's path (to the tray, or
// minimised where there is none).
IdleFigures MeasureIdle(MapWatcher& watcher, const Target& t, const std::vector<std::string>& env, double idleSeconds,
                        IdleFigures* hidden = nullptr) {
  IdleFigures f;
  watcher.Drain();
  const pid_t pid = Spawn(t, env);
  if (pid < 0) return f;
  const auto mapped = watcher.WaitForMap(t.title, pid);
  if (!mapped) {
    Terminate(pid, t.label);
    return f;
  }
  std::this_thread::sleep_until(*mapped + std::chrono::duration<double>(kRssDelayS));
  f.rssMb = RssMb(pid);
  SleepFor(kIdleSettleS);
  const Sample a = TakeSample(pid);
  SleepFor(idleSeconds);
  const Sample b = TakeSample(pid);
  Compare(a, b, f);
  if (hidden && watcher.Close(watcher.mappedWindow())) {
    SleepFor(kIdleSettleS);
    const Sample c = TakeSample(pid);
    SleepFor(idleSeconds);
    Compare(c, TakeSample(pid), *hidden);
  }
  Terminate(pid, t.label);
  return f;
}

std::optional<double> TimeToMap(MapWatcher& watcher, const Target& t, const std::vector<std::string>& env) {
  watcher.Drain();
  const auto start = Clock::now();
  const pid_t pid = Spawn(t, env);
  if (pid < 0) return std::nullopt;
  const auto mapped = watcher.WaitForMap(t.title, pid);
  Terminate(pid, t.label);
  if (!mapped) return std::nullopt;
  return Ms(*mapped - start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The environment of both programs: a prepared data folder, a private runtime folder (the program runs
// once per runtime folder), no input hooks, and the X platform whatever the caller's shell says.
std::vector<std::string> ChildEnvironment(const std::string& dataHome, const std::string& runtimeDir) {
  const std::vector<std::string> overrides = {"XDG_DATA_HOME=" + dataHome, "XDG_RUNTIME_DIR=" + runtimeDir,
                                              "ORBEKO_INPUT_HOOKS=none", "QT_QPA_PLATFORM=xcb"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('=') + 1);
    const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                      [&](const std::string& o) { return o.compare(0, key.size(), key) == 0; });
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

bool PrepareDataFolder(const std::string& dataHome) {
  const orbeko::AppPaths paths = orbeko::AppPaths::Build(ORBEKO_DRIVER, dataHome);
  if (!orbeko::SeedDataFolder(paths, 2)) return false;
  std::ofstream ini(paths.deviceModelIniPath, std::ios::binary);
  ini << "[Orbeko]\nDeviceModel=K46\n";
  return static_cast<bool>(ini);
}

const char* Verdict(bool met) {
  return met ? "met" : "missed";
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 10;
  double idleSeconds = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--idle" && i + 1 < argc) {
      idleSeconds = std::max(1.0, std::atof(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--idle SECONDS]\n", argv[0]);
      return 2;
    }
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "startup_bench: needs an X server (xvfb-run -a -s \"-screen 0 1280x1024x24\" %s)\n", argv[0]);
    return 1;
  }
  MapWatcher watcher;
  if (!watcher.Open()) {
    std::fprintf(stderr, "startup_bench: cannot watch the root window of %s\n", std::getenv("DISPLAY"));
    return 1;
  }

  char rootTemplate[] = "/tmp/orbeko-startup-bench-XXXXXX";
  if (!::mkdtemp(rootTemplate)) return 1;
  const std::string root = rootTemplate;
  const std::string dataHome = root + "/data", runtimeDir = root + "/run";
  fs::create_directories(dataHome);
  ::mkdir(runtimeDir.c_str(), 0700);
  if (!PrepareDataFolder(dataHome)) {
    std::fprintf(stderr, "startup_bench: cannot prepare %s\n", dataHome.c_str());
    return 1;
  }
  const auto env = ChildEnvironment(dataHome, runtimeDir);
  childLog = root + "/programs.log";
  // On failure the folder stays for a look at the data and the log.
  auto fail = [&] {
    ShowChildLog();
    std::fprintf(stderr, "startup_bench: data and log kept in %s\n", root.c_str());
    return 1;
  };

  const Target program{"orbeko-driver", ORBEKO_DRIVER, {"--emulate"}, kProgramTitle};
  const Target bare{"bare window", BARE_WINDOW, {}, BARE_WINDOW_TITLE};

  // The first start of each loads libraries from disk and writes the profiles; it is not counted.
  std::printf("warm-up: orbeko-driver, bare window\n");
  if (!TimeToMap(watcher, program, env) || !TimeToMap(watcher, bare, env)) return fail();

  std::vector<double> programMs, bareMs;
  for (int r = 0; r < rounds; ++r) {
    const auto p = TimeToMap(watcher, program, env);
    const auto b = TimeToMap(watcher, bare, env);
    if (!p || !b) return fail();
    programMs.push_back(*p);
    bareMs.push_back(*b);
    std::printf("round %2d: orbeko-driver %7.1f ms   bare window %7.1f ms\n", r + 1, *p, *b);
    std::fflush(stdout);
  }

  std::printf("memory and idle: %.0f s after mapping, then %.0f s idle from %.1f s after mapping, one start each\n",
              kRssDelayS, idleSeconds, kRssDelayS + kIdleSettleS);
  std::fflush(stdout);
  IdleFigures ph;
  const IdleFigures pi = MeasureIdle(watcher, program, env, idleSeconds, &ph);
  const IdleFigures bi = MeasureIdle(watcher, bare, env, idleSeconds);
  if (!pi.ok || !bi.ok || !ph.ok) return fail();
  fs::remove_all(root);

  const double pMed = Median(programMs), bMed = Median(bareMs);
  const double pMin = *std::min_element(programMs.begin(), programMs.end());
  const double bMin = *std::min_element(bareMs.begin(), bareMs.end());
  const double rssDiff = pi.rssMb - bi.rssMb;

  std::printf("\n%-34s %14s %12s %12s   %-28s\n", "", "orbeko-driver", "bare window", "program/bare", "goal");
  std::printf("%-34s %11.1f ms %9.1f ms %11.2f x   %-21s %s\n", "start to mapped, median", pMed, bMed, pMed / bMed,
              "<= 1.5 x", Verdict(pMed / bMed <= 1.5));
  std::printf("%-34s %11.1f ms %9.1f ms %11.2f x   %-21s %s\n", "start to mapped, min", pMin, bMin, pMin / bMin,
              "<= 1.5 x", Verdict(pMin / bMin <= 1.5));
  // Before its window may show, the program looks twice, 500 ms apart, for a mouse in firmware-update
  // mode; everything else it does at start-up happens within that wait or after it.
  const double net = pMed - kFirmwareLooksApartMs;
  std::printf("%-34s %11.1f ms %9.1f ms %11.2f x   %-21s %s\n", "  the same beyond the 500 ms wait", net, bMed,
              net / bMed, "<= 1.5 x", Verdict(net / bMed <= 1.5));
  std::printf("%-34s %11.1f MB %9.1f MB %+10.1f MB   %-21s %s\n", "resident memory 3 s after mapping", pi.rssMb,
              bi.rssMb, rssDiff, "<= bare + 25 MB", Verdict(rssDiff <= 25));
  char idleLabel[64];
  std::snprintf(idleLabel, sizeof idleLabel, "CPU time over %.0f s idle", idleSeconds);
  std::printf("%-34s %11.0f ms %9.0f ms %12s   %s\n", idleLabel, pi.cpuMs, bi.cpuMs, "", "(utime+stime, 10 ms ticks)");
  if (pi.runMs >= 0 && bi.runMs >= 0) {
    std::snprintf(idleLabel, sizeof idleLabel, "run time over %.0f s idle", idleSeconds);
    std::printf("%-34s %11.2f ms %9.2f ms %12s   %s\n", idleLabel, pi.runMs, bi.runMs, "", "(schedstat, all threads)");
  }
  std::snprintf(idleLabel, sizeof idleLabel, "wake-ups over %.0f s, shown, still", idleSeconds);
  std::printf("%-34s %14ld %12ld %+12ld   %-21s %s\n", idleLabel, pi.wakeups, bi.wakeups, pi.wakeups - bi.wakeups, "0",
              Verdict(pi.wakeups == 0));
  std::snprintf(idleLabel, sizeof idleLabel, "wake-ups over %.0f s, hidden", idleSeconds);
  std::printf("%-34s %14ld %12s %12s   %-21s %s\n", idleLabel, ph.wakeups, "-", "", "0", Verdict(ph.wakeups == 0));
  std::printf(
      "\nwake-ups are context switches (voluntary + involuntary) summed over /proc/<pid>/task/*/status, every\n"
      "thread counted. hidden: after the close button's path (WM_DELETE_WINDOW), which hides to the tray or,\n"
      "with no tray (as under a bare Xvfb), minimises. no timer of the program is mandated to run idle.\n");
  std::printf("threads: orbeko-driver %d -> %d, bare window %d -> %d\n", pi.threadsBefore, pi.threadsAfter,
              bi.threadsBefore, bi.threadsAfter);
  auto byThread = [](const char* label, const IdleFigures& f) {
    std::printf("%s wake-ups by thread (idle/since start):", label);
    for (const auto& t : f.byThread) std::printf("  %s", t.c_str());
    std::printf("\n");
  };
  byThread("orbeko-driver", pi);
  byThread("orbeko-driver hidden", ph);
  byThread("bare window", bi);
  return 0;
}
