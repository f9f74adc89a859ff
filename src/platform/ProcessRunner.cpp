#include "platform/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

extern char** environ;

namespace orbeko {

namespace {

// Enough for any answer the program asks for; the rest is read and dropped so the child never blocks.
constexpr std::size_t kMaxCaptured = std::size_t{64} * 1024;
// How often the child is checked for having ended while it is quiet.
constexpr auto kReapInterval = std::chrono::milliseconds(10);

// One end of a child's output, read without blocking.
struct Stream {
  int fd = -1;
  std::string* text = nullptr;

  void Drain() {
    char buffer[4096];
    while (fd >= 0) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        text->append(buffer, std::min<std::size_t>(n, kMaxCaptured - std::min(kMaxCaptured, text->size())));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        Close();
      } else if (errno == EAGAIN) {
        return;
      }
    }
  }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

std::string FirstLine(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  const std::size_t end = text.find_first_of("\r\n", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Thread-safe, unlike strerror and strsignal: this runs on the apply worker.
std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

std::string SignalText(int signal) {
  const char* text = ::sigdescr_np(signal);
  return text ? text : "unknown signal";
}

void WaitFor(pid_t pid, int* status) {
  while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string ProcessResult::FailureText(const std::string& program) const {
  switch (outcome) {
    case Outcome::kExited: {
      if (exitCode == 0) return "";
      const std::string said = FirstLine(errors);
      return program + " exited with status " + std::to_string(exitCode) + (said.empty() ? "" : ": " + said);
    }
    case Outcome::kSignalled:
      return program + " ended by signal " + std::to_string(signal) + " (" + SignalText(signal) + ")";
    case Outcome::kTimedOut:
      return program + " did not finish in time and was killed";
    case Outcome::kNotFound:
      return program + " not found";
    case Outcome::kNotStarted:
      break;
  }
  return "cannot start " + program + ": " + startError;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  ProcessResult result;
  if (argv.empty()) {
    result.startError = "nothing to run";
    return result;
  }
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    result.startError = "cannot make a pipe: " + ErrorText(errno);
    for (int fd : {out[0], out[1], err[0], err[1]}) {
      if (fd >= 0) ::close(fd);
    }
    return result;
  }

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  // Its own process group, so that a timeout ends whatever it started as well, and a Ctrl+C meant for
  // us does not reach it. It starts with no signal blocked or ignored, whatever the calling thread has.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  Stream streams[2] = {{out[0], &result.output}, {err[0], &result.errors}};
  if (rc != 0) {
    for (Stream& s : streams) s.Close();
    result.outcome = rc == ENOENT ? ProcessResult::Outcome::kNotFound : ProcessResult::Outcome::kNotStarted;
    result.startError = ErrorText(rc);
    return result;
  }
  for (Stream& s : streams) ::fcntl(s.fd, F_SETFL, ::fcntl(s.fd, F_GETFL) | O_NONBLOCK);

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    // The child's end, not the end of its output: a daemon it started may keep the pipes open for good.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      for (Stream& s : streams) s.Drain();
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      ::killpg(pid, SIGKILL);
      WaitFor(pid, &status);
      for (Stream& s : streams) s.Drain();
      result.outcome = ProcessResult::Outcome::kTimedOut;
      break;
    }
    pollfd fds[2];
    nfds_t count = 0;
    for (const Stream& s : streams) {
      if (s.fd >= 0) fds[count++] = pollfd{s.fd, POLLIN, 0};
    }
    // Output wakes us at once; the child's end only shows at the next look.
    const auto wait = std::min(std::chrono::ceil<std::chrono::milliseconds>(deadline - now), kReapInterval);
    if (::poll(fds, count, static_cast<int>(wait.count())) > 0) {
      for (Stream& s : streams) s.Drain();
    }
  }
  for (Stream& s : streams) s.Close();

  if (result.outcome != ProcessResult::Outcome::kTimedOut) {
    if (WIFEXITED(status)) {
      result.outcome = ProcessResult::Outcome::kExited;
      result.exitCode = WEXITSTATUS(status);
    } else {
      result.outcome = ProcessResult::Outcome::kSignalled;
      result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
  }
  return result;
}

}  // namespace orbeko
