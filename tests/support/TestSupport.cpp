/*
 * Test helpers used from the test's own process: a temporary folder and an environment variable
 * that are undone by their destructors, file reading and writing, running a program to its end
 * with its outputs caught in files, running a body as an unprivileged user, a sample macro record,
 * and a private dbus-daemon. The session bus builds on TempDir and ScopedEnv: its folder holds the
 * config and the socket, and its ScopedEnv is dropped before the daemon is stopped. Failures are
 * recorded with gtest's ADD_FAILURE or EXPECT instead of being thrown, so callers get empty
 * results and carry on.
 */
#include "support/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// RunProgram copies the test's whole environment from this.
extern char** environ;

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orbeko::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "orbeko-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX within the string's own buffer, so path_ names the folder it made.
  if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
  path_ = tmpl;
}

TempDir::~TempDir() {
  // Every filesystem call takes this error_code, so a folder that is already gone ends the walk
  // quietly instead of throwing from a destructor.
  std::error_code ec;
  // A test may have made parts read-only; give them back before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  // The root is handled separately because the iterator lists only entries below it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // old_ stays empty when the variable was unset, so the destructor unsets it again instead of
  // setting it to "".
  if (const char* old = std::getenv(name)) old_ = old;
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::map<std::string, std::string> FilesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      // A file at folder/a/b.txt is stored under the key "a/b.txt".
      files[std::filesystem::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
    }
  }
  return files;
}

ProgramRun RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                      const std::string& io) {
  TempDir fresh;
  // Without `io` the outputs go into `fresh`, which is removed on return, after both files have
  // been read.
  const std::string folder = io.empty() ? fresh.path() : io;
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // An inherited entry named in `env` is dropped, so env's value replaces it; with {"HOME": ""},
    // HOME is left out entirely.
    if (!env.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
  }
  for (const auto& [name, value] : env) {
    if (!value.empty()) envStrings.push_back(name + "=" + value);
  }
  std::vector<std::string> argStrings = args;
  std::vector<char*> argv;
  // The copy gives writable char* pointers that live until the spawn.
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string outPath = folder + "/out";
  const std::string errPath = folder + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's descriptors 1 and 2 open on the files, truncating the output of any earlier run in
  // the same folder.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << args.at(0) << ": " << std::strerror(rc);
    // The default ProgramRun has status -1 and empty outputs.
    return {};
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program ended by a signal reports status -1 along with whatever it wrote.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(outPath), ReadFile(errPath)};
}

std::string TraceLines(const std::string& err) {
  std::string lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    // rfind at position 0 matches only lines that start with "hid ".
    if (line.rfind("hid ", 0) == 0) lines += line + "\n";
  }
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void AsUnprivilegedUser(const std::vector<std::string>& paths, const std::function<void()>& body) {
  // Without root there is no other user to switch to, so the body runs in this process.
  if (::geteuid() != 0) {
    body();
    return;
  }
  constexpr uid_t kNobody = 65534;
  for (const std::string& path : paths) {
    ::lchown(path.c_str(), kNobody, kNobody);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      ::lchown(it->path().c_str(), kNobody, kNobody);
    }
  }
  // Flushing before the fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Groups and the gid are dropped before setuid, which ends the right to change them; exit
    // status 2 marks a failed drop.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    // The child's gtest failures come back only as exit status 1, which the parent turns into one
    // EXPECT failure.
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged part failed (status " << status << "); its failures are printed above";
}

MacroRecord SampleMacro(std::int32_t id, const char* name, int events) {
  MacroRecord r;
  std::memset(&r, 0, sizeof r);
  // With the default 2 events, size is 4108.
  r.size = 4100 + 4 * events;
  r.magic = kMacroMagic;
  r.id = id;
  r.loop = 1;
  r.count = events;
  // Even indices press and odd indices release, so 2 events are one press and one release of 0x41.
  for (int i = 0; i < events; ++i) r.events[i] = MakeMacroEvent(i % 2 ? kMacroKeyUp : kMacroKeyDown, 0x41);
  r.SetName(name);
  return r;
}

PrivateSessionBus::PrivateSessionBus(bool everyUser) {
  const std::string config = dir_ / "bus.conf";
  ::chmod(dir_.path().c_str(), 0755);  // other users reach the socket only through it
  WriteFile(config,
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:path=" +
                (dir_ / "bus") + "</listen><auth>EXTERNAL</auth>" + (everyUser ? "<allow_anonymous/>" : "") +
                "<policy context=\"default\">" + (everyUser ? "<allow user=\"*\"/>" : "") +
                "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                "<allow own=\"*\"/></policy></busconfig>\n");
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return;
  }
  // The daemon's stdout goes into the pipe; O_CLOEXEC keeps the original ends out of the exec,
  // while the dup2 copy survives it.
  daemon_ = ::fork();
  if (daemon_ == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const std::string option = "--config-file=" + config;
    ::execlp("dbus-daemon", "dbus-daemon", option.c_str(), "--nofork", "--print-address", nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
  ::close(out[0]);
  if (address_.empty()) {
    ADD_FAILURE() << "dbus-daemon did not start (scripts/deps.sh installs it)";
    return;
  }
  // The bus becomes this process's bus only after the daemon answers.
  env_.emplace("DBUS_SESSION_BUS_ADDRESS", address_);
}

PrivateSessionBus::~PrivateSessionBus() {
  // The variable is restored before the daemon stops; daemon_ is -1 when the pipe or the fork
  // failed.
  env_.reset();
  if (daemon_ <= 0) return;
  ::kill(daemon_, SIGTERM);
  ::waitpid(daemon_, nullptr, 0);
}

}  // namespace orbeko::test
