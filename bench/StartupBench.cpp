// What the desktop program costs beside the least a Qt 6 window costs: orbeko-driver --emulate and a bare
// frameless Qt window of the same size (bare_window), measured in one run under an X server
// (xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/startup_bench [--rounds N] [--idle SECONDS]):
//  - start to mapped: from just before the spawn to the MapNotify of the window with the expected title,
//    seen on the root window (no polling); rounds alternate between the two, after one warm-up each;
//  - the same for the other Linux mouse tools that are installed (scripts/deps.sh --bench), in the same
//    rounds: each one's first top-level window of its own process or a child (by _NET_WM_PID), which with
//    no mouse and no system service there is its no-device or no-daemon window;
//  - resident memory (VmRSS) 3 s after mapping;
//  - CPU time (utime+stime) and wake-ups (voluntary and involuntary context switches of every thread)
//    over an idle stretch that starts after the program's one-shot updater timer, with the window shown
//    and the pointer still, then (the program only) after its close button's hide;
//  - SIGTERM to exit, at the end of that idle stretch (the program's closing order waits 500 ms of it).
// Only ratios and differences of the same run mean anything on a busy machine.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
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
// A peer that has not shown a window by then is taken to show none here.
constexpr double kPeerMapTimeoutS = 10.0;

struct Target {
  std::string label;
  std::string path;
  std::vector<std::string> args{};
  // Empty: the first top-level window of the started process or of one of its children.
  std::string title{};
  // Started in a process group of its own, which is ended whole: launchers may leave children.
  bool ownGroup = false;
  double timeoutS = kMapTimeoutS;
  std::string log{};  // standard error; the shared log when empty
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
    netWmPid_ = Atom("_NET_WM_PID");
    return true;
  }
  ~MapWatcher() {
    if (conn_) xcb_disconnect(conn_);
  }

  // The window of the last WaitForMap (or the frame holding it).
  xcb_window_t mappedWindow() const { return mappedWindow_; }
  // Why the last WaitForMap saw no window.
  const std::string& failure() const { return failure_; }

  // "title" WIDTHxHEIGHT of a window (or of the titled window in its frame).
  std::string Describe(xcb_window_t w) {
    const xcb_window_t titled = TitledWithin(w);
    std::string title = titled ? Property(titled, netWmName_) : std::string();
    if (titled && title.empty()) title = Property(titled, XCB_ATOM_WM_NAME);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
    std::string text = "\"" + title + "\"";
    if (g) text += " " + std::to_string(g->width) + "x" + std::to_string(g->height);
    std::free(g);
    return text;
  }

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

  // The arrival time of the MapNotify of the target's window: titled `t.title` (or a frame holding it,
  // under a reparenting window manager), or with no title asked for, the first top-level one whose
  // _NET_WM_PID is `pid` or a descendant of it. Nothing when the process ends first or the wait times out.
  std::optional<Clock::time_point> WaitForMap(const Target& t, pid_t pid) {
    failure_.clear();
    const auto deadline = Clock::now() + std::chrono::duration<double>(t.timeoutS);
    const int fd = xcb_get_file_descriptor(conn_);
    while (Clock::now() < deadline) {
      while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
        const auto arrived = Clock::now();
        std::optional<xcb_map_notify_event_t> map;
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) map = *reinterpret_cast<xcb_map_notify_event_t*>(e);
        std::free(e);
        if (map && Matches(*map, t.title, pid)) {
          mappedWindow_ = map->window;
          return arrived;
        }
      }
      if (xcb_connection_has_error(conn_)) {
        failure_ = "the X connection broke";
        return std::nullopt;
      }
      // Looked at, not reaped: the caller still ends and reaps it.
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
        failure_ = (info.si_code == CLD_EXITED ? "exited with status " : "killed by signal ") +
                   std::to_string(info.si_status) + " before a window was mapped";
        return std::nullopt;
      }
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, 50);
    }
    char text[64];
    std::snprintf(text, sizeof text, "no window within %.0f s", t.timeoutS);
    failure_ = text;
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

  // The process that owns `w` by its _NET_WM_PID, on it or on its first child that has one; 0 if none.
  pid_t WindowPid(xcb_window_t w) {
    auto read = [&](xcb_window_t x) {
      auto c = xcb_get_property(conn_, 0, x, netWmPid_, XCB_ATOM_CARDINAL, 0, 1);
      xcb_get_property_reply_t* r = xcb_get_property_reply(conn_, c, nullptr);
      pid_t pid = 0;
      if (r && r->format == 32 && xcb_get_property_value_length(r) == 4) {
        pid = static_cast<pid_t>(*static_cast<const std::uint32_t*>(xcb_get_property_value(r)));
      }
      std::free(r);
      return pid;
    };
    if (const pid_t pid = read(w)) return pid;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr);
    pid_t found = 0;
    if (tree) {
      const xcb_window_t* kids = xcb_query_tree_children(tree);
      for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) found = read(kids[i]);
    }
    std::free(tree);
    return found;
  }

  bool Matches(const xcb_map_notify_event_t& map, const std::string& title, pid_t pid) {
    if (!title.empty()) return Holds(map.window, title);
    // Menus and tooltips are override-redirect: the window counted is one a window manager would manage.
    if (map.override_redirect) return false;
    const pid_t owner = WindowPid(map.window);
    return owner > 0 && DescendsFrom(owner, pid);
  }

  static pid_t ParentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    // After the command name: the state, then the parent.
    std::istringstream fields(stat.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
  }

  static bool DescendsFrom(pid_t pid, pid_t ancestor) {
    for (int depth = 0; depth < 64 && pid > 1; ++depth, pid = ParentOf(pid)) {
      if (pid == ancestor) return true;
    }
    return false;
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
  xcb_atom_t netWmPid_ = XCB_ATOM_NONE;
  xcb_window_t mappedWindow_ = 0;
  std::string failure_;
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
  const std::string& log = t.log.empty() ? childLog : t.log;
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  if (t.ownGroup) {
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
  }
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, t.path.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    std::fprintf(stderr, "startup_bench: cannot start %s: %s\n", t.path.c_str(), std::strerror(rc));
    return -1;
  }
  return pid;
}

// SIGTERM, then SIGKILL if the closing order takes longer than 10 s; to the whole group of a target
// started in its own, whose other members are then killed. Returns the milliseconds from SIGTERM to the
// exit, or nothing when it had to be killed.
std::optional<double> Terminate(pid_t pid, const Target& t) {
  const pid_t to = t.ownGroup ? -pid : pid;
  const auto sent = Clock::now();
  ::kill(to, SIGTERM);
  const auto deadline = sent + std::chrono::seconds(10);
  bool killed = false;
  int status = 0;
  // Polled finely: the figure is read against a 600 ms goal.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "startup_bench: %s ignored SIGTERM for 10 s; killed\n", t.label.c_str());
      ::kill(to, SIGKILL);
      ::waitpid(pid, &status, 0);
      killed = true;
      break;
    }
    SleepFor(0.001);
  }
  const double ms = Ms(Clock::now() - sent);
  if (t.ownGroup) ::kill(-pid, SIGKILL);
  if (killed) return std::nullopt;
  return ms;
}

std::vector<pid_t> ChildrenOfThisProcess() {
  std::vector<pid_t> children;
  const std::string self = std::to_string(::getpid());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 2));
    std::string state, parent;
    if (fields >> state >> parent && parent == self) children.push_back(std::stoi(name));
  }
  return children;
}

// The benchmark is the subreaper of what it starts, so what a peer or the session bus left running (a
// daemonised helper, a service the bus activated) comes back to it: ended and reaped here, `keep` aside.
void EndStrays(pid_t keep) {
  std::vector<pid_t> strays = ChildrenOfThisProcess();
  std::erase(strays, keep);
  for (const pid_t pid : strays) ::kill(pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  for (const pid_t pid : strays) {
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        break;
      }
      SleepFor(0.01);
    }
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
  std::optional<double> termMs;  // SIGTERM to exit, after the idle stretch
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
  const auto mapped = watcher.WaitForMap(t, pid);
  if (!mapped) {
    std::fprintf(stderr, "startup_bench: %s: %s\n", t.label.c_str(), watcher.failure().c_str());
    Terminate(pid, t);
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
  } else if (hidden) {
    std::fprintf(stderr, "startup_bench: %s: its window 0x%x has no title any more; not closed\n", t.label.c_str(),
                 watcher.mappedWindow());
  }
  f.termMs = Terminate(pid, t);
  return f;
}

// `window`, when given, gets the mapped window's title and size, read before the process ends.
std::optional<double> TimeToMap(MapWatcher& watcher, const Target& t, const std::vector<std::string>& env,
                                std::string* window = nullptr) {
  watcher.Drain();
  const auto start = Clock::now();
  const pid_t pid = Spawn(t, env);
  if (pid < 0) return std::nullopt;
  const auto mapped = watcher.WaitForMap(t, pid);
  if (mapped && window) *window = watcher.Describe(watcher.mappedWindow());
  Terminate(pid, t);
  if (!mapped) return std::nullopt;
  return Ms(*mapped - start);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The caller's environment less the variables that start with one of `dropped`, and less those that
// `overrides` set, plus `overrides`.
std::vector<std::string> Environment(const std::vector<std::string>& overrides,
                                     const std::vector<std::string>& dropped = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('=') + 1);
    const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                      [&](const std::string& o) { return o.compare(0, key.size(), key) == 0; });
    const bool drop = std::any_of(dropped.begin(), dropped.end(),
                                  [&](const std::string& d) { return entry.compare(0, d.size(), d) == 0; });
    if (!replaced && !drop) env.push_back(entry);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
  return env;
}

// The environment of both programs: a prepared data folder, a private runtime folder (the program runs
// once per runtime folder), no input hooks, and the X platform whatever the caller's shell says.
std::vector<std::string> ChildEnvironment(const std::string& dataHome, const std::string& runtimeDir) {
  return Environment(
      {"XDG_DATA_HOME=" + dataHome, "XDG_RUNTIME_DIR=" + runtimeDir, "ORBEKO_INPUT_HOOKS=none", "QT_QPA_PLATFORM=xcb"});
}

// Another mouse tool measured beside the program.
struct Peer {
  const char* package;
  Target target;
  std::vector<std::string> env{};
  std::string version{};
  bool installed = false;
  std::string window{};     // what the warm-up mapped
  std::string failure{};    // why no window, once there was none
  std::string lastWords{};  // the last line of its standard error then
  std::vector<double> ms{};
};

std::string LastLine(const std::string& path) {
  std::ifstream in(path);
  std::string line, last;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t") != std::string::npos) last = line;
  }
  return last;
}

std::string PackageVersion(const char* package) {
  const std::string command = std::string("dpkg-query -W -f='${Version}' ") + package + " 2>/dev/null";
  std::string version;
  if (FILE* out = ::popen(command.c_str(), "r")) {
    char buffer[128];
    while (std::fgets(buffer, sizeof buffer, out)) version += buffer;
    ::pclose(out);
  }
  return version;
}

// A peer's own home and XDG folders under `folder`, the private session bus, and a system bus address
// that leads nowhere, so that no daemon of this machine (ratbagd, a remapping service) is ever reached and
// each shows what it shows with no mouse and no service. X11 for GTK whatever the caller's session is; no
// accessibility bus, which a private session bus would start anew for every launch while a desktop's
// runs already (this leaves the peers, if anything, faster).
std::vector<std::string> PeerEnvironment(const std::string& folder, const std::string& sessionBus) {
  for (const char* sub : {"home", "config", "data", "cache", "state"}) fs::create_directories(folder + "/" + sub);
  ::mkdir((folder + "/run").c_str(), 0700);
  std::vector<std::string> overrides = {"HOME=" + folder + "/home",
                                        "XDG_CONFIG_HOME=" + folder + "/config",
                                        "XDG_DATA_HOME=" + folder + "/data",
                                        "XDG_CACHE_HOME=" + folder + "/cache",
                                        "XDG_STATE_HOME=" + folder + "/state",
                                        "XDG_RUNTIME_DIR=" + folder + "/run",
                                        "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + folder + "/no-system-bus",
                                        "GDK_BACKEND=x11",
                                        "NO_AT_BRIDGE=1"};
  if (!sessionBus.empty()) overrides.push_back("DBUS_SESSION_BUS_ADDRESS=" + sessionBus);
  return Environment(overrides, {"XDG_", "DBUS_SESSION_BUS_ADDRESS=", "WAYLAND_DISPLAY=", "ORBEKO_"});
}

// A private `dbus-daemon --session` for the peers (GTK applications register on it, tray icons look for
// it), ended with everything it activated.
class SessionBus {
 public:
  // The bus address, or empty when no daemon could be started.
  std::string Start(const std::string& folder) {
    const std::string socket = folder + "/session-bus";
    const Target daemon{.label = "dbus-daemon",
                        .path = "/usr/bin/dbus-daemon",
                        .args = {"--session", "--nofork", "--address=unix:path=" + socket},
                        .ownGroup = true,
                        .log = folder + "/session-bus.log"};
    pid_ = Spawn(daemon, Environment({}, {"DBUS_"}));
    if (pid_ < 0) return {};
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!fs::exists(socket)) {
      if (Clock::now() > deadline || ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        Stop();
        return {};
      }
      SleepFor(0.01);
    }
    return "unix:path=" + socket;
  }
  pid_t pid() const { return pid_; }
  void Stop() {
    if (pid_ > 0) {
      ::kill(-pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    EndStrays(-1);
  }
  ~SessionBus() { Stop(); }

 private:
  pid_t pid_ = -1;
};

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
  // What a peer leaves behind when it is ended comes back here to be ended too.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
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

  const Target program{.label = "orbeko-driver", .path = ORBEKO_DRIVER, .args = {"--emulate"}, .title = kProgramTitle};
  const Target bare{.label = "bare window", .path = BARE_WINDOW, .title = BARE_WINDOW_TITLE};
  auto measure = [&](const Target& t) {
    const auto ms = TimeToMap(watcher, t, env);
    if (!ms) std::fprintf(stderr, "startup_bench: %s: %s\n", t.label.c_str(), watcher.failure().c_str());
    return ms;
  };

  // The other mouse tools of Debian, each run as it is installed (the python launchers run their
  // interpreter in the started process itself; a child's window would count as well).
  std::vector<Peer> peers = {
      {.package = "piper", .target = {.label = "piper", .path = "/usr/bin/piper"}},
      {.package = "solaar", .target = {.label = "solaar", .path = "/usr/bin/solaar"}},
      {.package = "input-remapper", .target = {.label = "input-remapper-gtk", .path = "/usr/bin/input-remapper-gtk"}}};
  SessionBus bus;
  std::string busAddress;
  bool busTried = false;
  for (Peer& peer : peers) {
    peer.installed = ::access(peer.target.path.c_str(), X_OK) == 0;
    if (!peer.installed) continue;
    if (!busTried) {
      busTried = true;
      busAddress = bus.Start(root);
      if (busAddress.empty()) std::fprintf(stderr, "startup_bench: no private session bus; the peers run without\n");
    }
    const std::string folder = root + "/peers/" + peer.target.label;
    peer.env = PeerEnvironment(folder, busAddress);
    peer.version = PackageVersion(peer.package);
    peer.target.ownGroup = true;
    peer.target.timeoutS = kPeerMapTimeoutS;
    peer.target.log = folder + ".log";
  }
  // A peer that shows no window is not started again; its children and the bus's activations are ended.
  auto measurePeer = [&](Peer& peer) -> std::optional<double> {
    if (!peer.installed || !peer.failure.empty()) return std::nullopt;
    const auto ms = TimeToMap(watcher, peer.target, peer.env, peer.window.empty() ? &peer.window : nullptr);
    if (!ms) {
      peer.failure = watcher.failure();
      peer.lastWords = LastLine(peer.target.log);
    }
    EndStrays(bus.pid());
    return ms;
  };

  // The first start of each loads libraries from disk and writes the profiles; it is not counted.
  std::printf("warm-up: orbeko-driver, bare window");
  for (const Peer& peer : peers) {
    if (peer.installed) std::printf(", %s", peer.target.label.c_str());
  }
  std::printf("\n");
  std::fflush(stdout);
  if (!measure(program) || !measure(bare)) return fail();
  for (Peer& peer : peers) measurePeer(peer);

  std::vector<double> programMs, bareMs;
  for (int r = 0; r < rounds; ++r) {
    const auto p = measure(program);
    const auto b = measure(bare);
    if (!p || !b) return fail();
    programMs.push_back(*p);
    bareMs.push_back(*b);
    std::printf("round %2d: orbeko-driver %7.1f ms   bare window %7.1f ms", r + 1, *p, *b);
    for (Peer& peer : peers) {
      if (const auto ms = measurePeer(peer)) {
        peer.ms.push_back(*ms);
        std::printf("   %s %7.1f ms", peer.target.label.c_str(), *ms);
      }
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  bus.Stop();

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
  std::printf("%-34s %11.1f MB %9.1f MB %+10.1f MB   %-21s %s\n", "resident memory 3 s after mapping", pi.rssMb,
              bi.rssMb, rssDiff, "<= bare + 20 MB", Verdict(rssDiff <= 20));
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
  if (pi.termMs && bi.termMs) {
    std::printf("%-34s %11.1f ms %9.1f ms %12s   %-21s %s\n", "SIGTERM to exit, hidden after idling", *pi.termMs,
                *bi.termMs, "", "<= 600 ms", Verdict(*pi.termMs <= 600));
  } else {
    std::printf("%-34s %s\n", "SIGTERM to exit", "not measured: a program did not end on SIGTERM (see above)");
  }

  std::printf("\n%-34s %11s %11s %13s   %s\n", "start to mapped beside the peers", "median", "min", "program/peer",
              "first window (from the warm-up)");
  std::printf("%-34s %8.1f ms %8.1f ms\n", "  orbeko-driver", pMed, pMin);
  int measured = 0;
  bool belowAll = true;
  for (const Peer& peer : peers) {
    std::string name = "  " + peer.target.label;
    if (!peer.version.empty()) name += " " + peer.version;
    if (!peer.installed) {
      std::printf("%-34s not installed (scripts/deps.sh --bench installs it)\n", name.c_str());
      continue;
    }
    if (!peer.ms.empty()) {
      ++measured;
      const double med = Median(peer.ms);
      const double min = *std::min_element(peer.ms.begin(), peer.ms.end());
      belowAll = belowAll && pMed < med;
      std::printf("%-34s %8.1f ms %8.1f ms %11.2f x   %s\n", name.c_str(), med, min, pMed / med, peer.window.c_str());
    }
    if (!peer.failure.empty()) {
      std::printf("%-34s %s%s\n", peer.ms.empty() ? name.c_str() : "",
                  peer.ms.empty() ? "no window: " : "then no window: ", peer.failure.c_str());
      if (!peer.lastWords.empty()) std::printf("%-34s | %s\n", "", peer.lastWords.c_str());
    }
  }
  if (measured == 0) {
    std::printf("below every peer measured beside it: no peer measured (scripts/deps.sh --bench installs them)\n");
  } else {
    std::printf("below every peer measured beside it (median below each one's): %s, %d measured\n", Verdict(belowAll),
                measured);
  }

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
