// From a focus change to the first byte to the mouse: orbeko-driver --emulate --trace-hid follows the focused
// program under an openbox of its own (X11 source), with a rule for one of two windows this benchmark makes.
// Each round focuses the ruled window, then the other one, and times each change to the first "hid" line
// the program writes. The goal is 350 ms, 300 of them the wait that keeps a passing focus from switching.
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/focus_bench [--rounds N]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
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
#include <optional>
#include <string>
#include <vector>

#include "app/FirstStart.h"
#include "platform/AppPaths.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGoalMs = 350.0;
// What the program must wait before the first byte, whatever it does: the settle wait, then the apply's own
// pauses before its first command (50 ms as the worker takes the request, 50 ms after each of the default
// profile's eight button codes).
constexpr double kSettleMs = 300.0;
constexpr double kApplyLeadMs = 50.0 + 8 * 50.0;
constexpr int kEnglish = 2;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stderrFd = -1) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (stderrFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    ::usleep(20000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

class X {
 public:
  X() : conn_(xcb_connect(nullptr, nullptr)) {}
  ~X() { xcb_disconnect(conn_); }
  bool ok() const { return !xcb_connection_has_error(conn_); }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
  }
  xcb_window_t Root() { return xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root; }
  // A mapped top-level window with this WM_CLASS and the benchmark's pid.
  xcb_window_t Window(const std::string& instance, const std::string& windowClass, int x) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    const xcb_window_t w = xcb_generate_id(conn_);
    const std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(x), 50, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const std::string wmClass = instance + '\0' + windowClass + '\0';
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(conn_, w);
    xcb_flush(conn_);
    return w;
  }
  // What `xdotool windowactivate` asks of the window manager.
  void Activate(xcb_window_t w) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = Atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;  // from a pager: the window manager does not second-guess it
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn_, 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(conn_);
  }
  bool HasWindowManager() {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, Root(), Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool there = r && xcb_get_property_value_length(r) == 4;
    std::free(r);
    return there;
  }

 private:
  xcb_connection_t* conn_;
};

// The program's standard error, line by line, with the time each line arrived.
class Lines {
 public:
  explicit Lines(int fd) : fd_(fd) {}
  // Waits up to `timeoutMs` for a line that starts with `prefix`; its arrival time, or none.
  std::optional<Clock::time_point> WaitFor(const char* prefix, double timeoutMs) {
    const auto start = Clock::now();
    while (MsSince(start) < timeoutMs) {
      for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
        const bool match = pending_.compare(0, std::strlen(prefix), prefix) == 0;
        pending_.erase(0, nl + 1);
        if (match) return arrived_;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return std::nullopt;
      arrived_ = Clock::now();
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
    return std::nullopt;
  }
  // Reads until nothing has come for `quietMs`.
  void Drain(double quietMs) {
    while (WaitFor("\x01", quietMs)) {
    }
    pending_.clear();
  }

 private:
  int fd_;
  std::string pending_;
  Clock::time_point arrived_{};
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N]\n", argv[0]);
      return 2;
    }
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  X x;
  if (!x.ok()) {
    std::fprintf(stderr, "focus_bench: needs an X server (run it under xvfb-run)\n");
    return 1;
  }
  char folder[] = "/tmp/orbeko-focus-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  const orbeko::AppPaths paths = orbeko::AppPaths::Build(ORBEKO_DRIVER, folder);
  if (!orbeko::SeedDataFolder(paths, kEnglish)) return 1;
  std::ofstream(paths.deviceModelIniPath) << "[Orbeko]\nDeviceModel=K46\n";
  std::ofstream(paths.dataFolder + "/ProgramProfiles.ini")
      << "[Options]\nEnabled=1\nDefaultProfile=1\n[Programs]\nBenchGame=3\n";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) env.emplace_back(*e);
  }
  env.push_back(std::string("XDG_DATA_HOME=") + folder);
  env.push_back("ORBEKO_FOCUS_SOURCE=x11");
  env.push_back("ORBEKO_INPUT_HOOKS=none");
  env.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");

  const pid_t openbox = Spawn({"openbox", "--sm-disable"}, env);
  const auto wmStart = Clock::now();
  while (!x.HasWindowManager() && MsSince(wmStart) < 10000) ::usleep(20000);
  if (!x.HasWindowManager()) {
    std::fprintf(stderr, "focus_bench: openbox did not start (scripts/deps.sh installs it)\n");
    Stop(openbox);
    return 1;
  }
  const xcb_window_t game = x.Window("game", "BenchGame", 0);
  const xcb_window_t other = x.Window("editor", "BenchEditor", 400);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return 1;
  const pid_t driver = Spawn({ORBEKO_DRIVER, "--emulate", "--trace-hid"}, env, fds[1]);
  ::close(fds[1]);
  Lines lines(fds[0]);
  // Up and idle: the start-up's own transfers are over.
  lines.WaitFor("hid ", 20000);
  lines.Drain(1500);

  std::vector<double> times;
  bool failed = false;
  for (int i = 0; i < rounds && !failed; ++i) {
    for (const xcb_window_t w : {game, other}) {
      const auto focused = Clock::now();
      x.Activate(w);
      const std::optional<Clock::time_point> first = lines.WaitFor("hid ", 5000);
      if (!first) {
        std::fprintf(stderr, "focus_bench: no transfer within 5 s of a focus change\n");
        failed = true;
        break;
      }
      times.push_back(std::chrono::duration<double, std::milli>(*first - focused).count());
      lines.Drain(700);  // the apply's end, and a focus held well past the wait
    }
  }
  Stop(driver);
  Stop(openbox);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (times.empty()) return 1;
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  std::printf(
      "focus change -> first HID byte (%zu changes): median %.1f ms, min %.1f, max %.1f; goal <= %.0f ms "
      "(300 ms of it the settle wait): %s\n",
      times.size(), median, times.front(), times.back(), kGoalMs, median <= kGoalMs ? "met" : "MISSED");
  std::printf(
      "  the waits before it: settle %.0f ms + the apply's pauses before its first command %.0f ms = %.0f ms; "
      "above them: %.1f ms\n",
      kSettleMs, kApplyLeadMs, kSettleMs + kApplyLeadMs, median - kSettleMs - kApplyLeadMs);
  return failed ? 1 : 0;
}
