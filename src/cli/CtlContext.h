#pragma once

#include <string>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/UserNotifier.h"

namespace orbeko::ctl {

class DriverBusClient;

// Exit statuses of orbeko-ctl.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// What every command gets: the global options, the folders and a notifier that prints to stderr.
struct CtlContext {
  bool emulate = false;
  bool traceHid = false;
  AppPaths paths;
  std::string deviceModel;
  StderrNotifier notifier{2, "orbeko-ctl"};
  // The running program the command goes through; null when it works alone.
  DriverBusClient* owner = nullptr;
};

// A file the program has not written yet reads as the defaults: loading it says nothing then, where the
// window would tell about the missing file.
class QuietWhileMissing {
 public:
  QuietWhileMissing(StderrNotifier& notifier, const std::string& path);
  ~QuietWhileMissing();
  QuietWhileMissing(const QuietWhileMissing&) = delete;
  QuietWhileMissing& operator=(const QuietWhileMissing&) = delete;

 private:
  StderrNotifier& notifier_;
};

// What a command works on. Either goes through the running program when it holds them.
inline constexpr unsigned kUsesDataFolder = 1;  // working alone, the folder is first swept of dead saves' temporaries
inline constexpr unsigned kUsesMouse = 2;

// One sub-command: name, one-line usage, help text, its entry point (arguments after the name) and what
// it works on (kUses... bits).
struct CtlCommand {
  const char* name;
  const char* usage;
  const char* help;
  int (*run)(CtlContext& context, const std::vector<std::string>& args);
  unsigned uses;
};

// Prints "orbeko-ctl: <text>" to stderr and returns kExitUsage.
int UsageError(const std::string& text);
// Prints "orbeko-ctl: <text>" to stderr and returns kExitFailure.
int Failure(const std::string& text);
// What the tool says when it finds no mouse to talk to.
std::string NoMouseText();

}  // namespace orbeko::ctl
