#pragma once

#include <string>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/UserNotifier.h"

namespace orbeko::ctl {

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
  StderrNotifier notifier;
};

// One sub-command: name, one-line usage, help text and its entry point (arguments after the name).
struct CtlCommand {
  const char* name;
  const char* usage;
  const char* help;
  int (*run)(CtlContext& context, const std::vector<std::string>& args);
};

// Prints "orbeko-ctl: <text>" to stderr and returns kExitUsage.
int UsageError(const std::string& text);

}  // namespace orbeko::ctl
