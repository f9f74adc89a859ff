#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/MacroRecord.h"
#include "platform/UserNotifier.h"

namespace orbeko::test {

// A temporary folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs `body` as an unprivileged user, so that folder and file permissions apply: as is for a normal
// user; under root (CI) in a child process that gives `paths` (recursively) to the user "nobody" and
// drops to it. The body's test failures count in the test.
void AsUnprivilegedUser(const std::vector<std::string>& paths, const std::function<void()>& body);

// Sets (or with nullopt unsets) an environment variable and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A session bus of the test's own (dbus-daemon), made the bus of this process and of the programs it
// starts through DBUS_SESSION_BUS_ADDRESS while it lives. `everyUser` lets other users' processes connect
// too, as a program must be seen refusing them.
class PrivateSessionBus {
 public:
  explicit PrivateSessionBus(bool everyUser = false);
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
  // Empty when the daemon did not start (a test failure has been recorded).
  const std::string& address() const { return address_; }

 private:
  TempDir dir_;
  pid_t daemon_ = -1;
  std::string address_;
  std::optional<ScopedEnv> env_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Every file under `folder`, by its path relative to it, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder);

// What a program started by a test did: its exit code (-1 when it did not exit) and its two outputs.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs `args` (args[0] a path, or a name looked up in PATH) to its end with the test's environment,
// changed by `env`: a name with a value is set, a name with "" is left out. The outputs go through files
// in `io` (a folder the program's user may write; a fresh one by default). A program that cannot be
// started is a test failure.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                      const std::string& io = {});

// The "hid ..." lines of what a program printed with --trace-hid, without its other messages.
std::string TraceLines(const std::string& err);

// Records what core code tells the user and answers questions with `answer`.
class RecordingNotifier final : public UserNotifier {
 public:
  struct Message {
    enum Kind { kInfoBox, kCountdown, kSystem } kind;
    std::string text;
    bool withCancel = false;
  };
  int ShowInfoBox(const std::string& text, bool withCancel) override {
    messages.push_back({Message::kInfoBox, text, withCancel});
    return withCancel ? answer : 1;
  }
  int ShowCountdownNotice(const std::string& text) override {
    messages.push_back({Message::kCountdown, text, false});
    return 2;
  }
  void ShowSystemMessage(const std::string& text) override { messages.push_back({Message::kSystem, text, false}); }

  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& m : messages) t.push_back(m.text);
    return t;
  }

  int answer = 1;
  std::vector<Message> messages;
};

// A macro of the library: `events` alternating presses and releases of A, played once.
MacroRecord SampleMacro(std::int32_t id, const char* name, int events = 2);

}  // namespace orbeko::test
