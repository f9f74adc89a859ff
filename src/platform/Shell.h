#pragma once

#include <functional>
#include <string>
#include <vector>

struct ca_context;

namespace orbeko {

// The shell services the program relies on: "open" a file, folder or web page, run a program, and play a
// sound without waiting. Programs are always started with argument vectors, never through a command line,
// so a path with spaces or shell characters stays one argument. Use from one thread.
class Shell {
 public:
  // Starts `argv` (argv[0]: a path, or a name looked up in PATH) in `workingDir` ("": ours) without
  // waiting for it; 1, or 0 with the reason in `error`. The real one spawns and reaps the child.
  using Runner =
      std::function<int(const std::vector<std::string>& argv, const std::string& workingDir, std::string* error)>;

  static constexpr const char* kOpener = "xdg-open";

  Shell();  // with the real runner
  explicit Shell(Runner runner);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Hands `path` (a file, a folder or a URL) to the desktop's opener: `xdg-open path`.
  int Open(const std::string& path);
  // Runs the program at `program` with `args`, from the program's own folder; 0 when it is missing or
  // cannot be run.
  int Run(const std::string& program, const std::vector<std::string>& args);
  // Starts playing a sound file and returns at once (libcanberra).
  int PlaySound(const std::string& path);

  // Why the last call that failed failed.
  const std::string& lastError() const { return lastError_; }

  // The real runner: posix_spawnp; a detached thread waits for the child so that none is left a zombie.
  static int Spawn(const std::vector<std::string>& argv, const std::string& workingDir, std::string* error);

 private:
  int Fail(std::string reason);

  Runner runner_;
  ca_context* sound_ = nullptr;  // made at the first sound and kept
  std::string lastError_;
};

}  // namespace orbeko
