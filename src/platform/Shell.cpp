#include "platform/Shell.h"

#include <canberra.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/SharedLibrary.h"

extern char** environ;

namespace orbeko {

namespace {

constexpr const char* kApplicationName = "Orbeko K-Gaming Mouse Driver";
// Sounds are the user's own files: canberra's cache is for theme sounds that are played again and again.
constexpr const char* kSoundCacheControl = "never";
constexpr std::uint32_t kSoundId = 0;

std::string Reason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// libcanberra, loaded at the first sound: most runs play none, and orbeko-ctl never does.
struct CanberraCalls {
  decltype(&::ca_context_create) create;
  decltype(&::ca_context_destroy) destroy;
  decltype(&::ca_context_change_props) change_props;
  decltype(&::ca_context_play) play;
  decltype(&::ca_strerror) strerror;
};

const Result<CanberraCalls>& Canberra() {
  static const Result<CanberraCalls> calls = []() -> Result<CanberraCalls> {
    CanberraCalls c{};
    SharedLibrary canberra("libcanberra.so.0");
    canberra.Bind(c.create, "ca_context_create");
    canberra.Bind(c.destroy, "ca_context_destroy");
    canberra.Bind(c.change_props, "ca_context_change_props");
    canberra.Bind(c.play, "ca_context_play");
    canberra.Bind(c.strerror, "ca_strerror");
    if (!canberra.status()) return canberra.status().error();
    return c;
  }();
  return calls;
}

}  // namespace

Shell::Shell() : runner_(&Shell::Spawn) {}

Shell::Shell(Runner runner) : runner_(std::move(runner)) {}

Shell::~Shell() {
  if (sound_) Canberra().value().destroy(sound_);
}

int Shell::Fail(std::string reason) {
  lastError_ = std::move(reason);
  return 0;
}

int Shell::Spawn(const std::vector<std::string>& argv, const std::string& workingDir, std::string* error) {
  if (argv.empty()) {
    if (error) *error = "nothing to run";
    return 0;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  // The child starts a new process group, so a Ctrl+C meant for us does not end it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (error) *error = Reason("cannot start " + argv[0], rc);
    return 0;
  }
  // Nobody waits for the program; this thread does, so that it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 1;
}

int Shell::Open(const std::string& path) {
  if (path.empty()) return Fail("nothing to open");
  // xdg-open would take a leading dash as one of its options.
  const std::string argument = path[0] == '-' ? "./" + path : path;
  std::string error;
  if (!runner_({kOpener, argument}, "", &error)) return Fail(error);
  return 1;
}

int Shell::Run(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return Fail("nothing to run");
  std::error_code ec;
  // An absolute path, so that the program is not searched for in PATH nor looked for after the chdir.
  const std::filesystem::path absolute = std::filesystem::absolute(program, ec);
  if (ec) return Fail(Reason("cannot run " + program, ec.value()));
  const std::string path = absolute.string();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(Reason("cannot run " + path, errno));
  if (!S_ISREG(st.st_mode)) return Fail("cannot run " + path + ": not a program file");
  if (::access(path.c_str(), X_OK) != 0) return Fail(Reason("cannot run " + path, errno));

  std::vector<std::string> argv{path};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string error;
  if (!runner_(argv, absolute.parent_path().string(), &error)) return Fail(error);
  return 1;
}

int Shell::PlaySound(const std::string& path) {
  if (path.empty()) return Fail("no sound file");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Fail(Reason("cannot play " + path, errno));
  const Result<CanberraCalls>& canberra = Canberra();
  if (!canberra) return Fail("cannot play " + path + ": " + canberra.error().reason);
  const CanberraCalls& ca = canberra.value();
  if (!sound_) {
    ca_context* context = nullptr;
    if (const int rc = ca.create(&context); rc != CA_SUCCESS) {
      return Fail("cannot play " + path + ": " + ca.strerror(rc));
    }
    ca.change_props(context, CA_PROP_APPLICATION_NAME, kApplicationName, nullptr);
    sound_ = context;
  }
  const int rc = ca.play(sound_, kSoundId, CA_PROP_MEDIA_FILENAME, path.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL,
                         kSoundCacheControl, nullptr);
  if (rc != CA_SUCCESS) return Fail("cannot play " + path + ": " + ca.strerror(rc));
  return 1;
}

}  // namespace orbeko
