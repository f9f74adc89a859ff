// orbeko-ctl: the command-line tool beside the desktop program, for scripts, headless machines and
// diagnostics. It works on the same data folder and the same mouse as orbeko-driver.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/ApplyCommands.h"
#include "cli/CtlContext.h"
#include "cli/CtlRoute.h"
#include "cli/CtlSession.h"
#include "cli/DeviceCommands.h"
#include "cli/LangCheck.h"
#include "cli/ProfileCommands.h"
#include "cli/RuleCommands.h"
#include "cli/StatsCommands.h"
#include "cli/StatusCommands.h"
#include "config/FileMessages.h"
#include "config/ProfileState.h"
#include "config/UiText.h"
#include "config/UsbIds.h"
#include "device/CUSBDriver.h"
#include "device/DeviceText.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"

namespace orbeko::ctl {

// Prints the message and a pointer to --help on stderr and returns the usage exit code, so callers
// can return the call directly.
int UsageError(const std::string& text) {
  std::fprintf(stderr, "orbeko-ctl: %s\nTry 'orbeko-ctl --help'.\n", text.c_str());
  return kExitUsage;
}

// Uses the same stderr prefix without the help hint and returns the failure exit code.
int Failure(const std::string& text) {
  std::fprintf(stderr, "orbeko-ctl: %s\n", text.c_str());
  return kExitFailure;
}

// Names the USB id the tool searches for, in the form UsbIdText gives.
std::string NoMouseText() {
  return "no Orbeko mouse (" + UsbIdText(kMouseUsbId) + ") found";
}

// Always returns kExitFailure. The open error is added only when the caller asks for it and the
// link failure was a refusal, not a plain absence. Access denied adds a second line about the
// missing access.
int MouseNotOpened(const DriverSession& session, bool sayReason) {
  const LinkFailure failure = session.lastOpenFailure();
  const bool refused = failure == LinkFailure::kAccessDenied || failure == LinkFailure::kOpenFailed;
  Failure(WithReason(NoMouseText(), sayReason && refused ? session.lastOpenError() : std::string()));
  if (failure == LinkFailure::kAccessDenied) Failure(MouseAccessMissingText());
  return kExitFailure;
}

// For its own lifetime, silences only the two missing-file notes for this path (the built-in text
// and the str_msg2 language text), and only when access reports ENOENT.
QuietWhileMissing::QuietWhileMissing(StderrNotifier& notifier, const std::string& path) : notifier_(notifier) {
  // Only the note that this file is not there: a folder or an unreadable file in its place is said, and
  // so is everything else the loaders report meanwhile (a rejected profile and its kept copy).
  if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
    notifier_.SetQuiet(
        {FormatText(kMissingFileText, {path}), FormatText(UiTextOr("str_msg2", kMissingFileText), {path})});
  }
}

// Clears the quiet list when it leaves scope, even when the file was present and nothing was set.
QuietWhileMissing::~QuietWhileMissing() {
  notifier_.SetQuiet({});
}

namespace {

// Needs neither the data folder nor the mouse, so it prints what main filled in, without any owner
// lookup.
int RunPaths(CtlContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("paths takes no arguments");
  std::printf("program folder: %s\n", context.paths.programFolder.c_str());
  std::printf("data folder:    %s\n", context.paths.dataFolder.c_str());
  // "NULL" is how the data file says that no model was chosen yet.
  const bool chosen = context.deviceModel != "NULL";
  std::printf("device model:   %s\n", chosen ? context.deviceModel.c_str() : "not chosen yet");
  return kExitOk;
}

// A command with several forms has one row per form, all with the same run function. main
// dispatches on the first row whose name matches, so that row's uses flags decide the data-folder
// check and the owner lookup for every form.
const CtlCommand kCommands[] = {
    {"paths", "paths", "Print the program folder, the data folder and the device model.", RunPaths, 0},
    {"profile", "profile show [FILE]", "Show the current profile, or a profile or export file.", RunProfile,
     kUsesDataFolder},
    {"profile", "profile export FILE", "Export the current profile with the profile slots.", RunProfile,
     kUsesDataFolder},
    {"profile", "profile import FILE", "Import a profile file and save it as the current profile.", RunProfile,
     kUsesDataFolder},
    {"apply", "apply [--slot N]", "Write the current profile (or profile N) to the mouse and save it.", RunApply,
     kUsesDataFolder | kUsesMouse},
    {"macro", "macro list", "List the macros of the macro library.", RunMacro, kUsesDataFolder},
    {"macro", "macro export ID FILE", "Export one macro (ID as listed, e.g. 0x16001234).", RunMacro, kUsesDataFolder},
    {"macro", "macro import FILE", "Import an exported macro into the library.", RunMacro, kUsesDataFolder},
    {"rules", "rules list", "List the profiles per program: one PROFILE<TAB>PROGRAM a line, the default, on/off.",
     RunRules, kUsesDataFolder},
    {"rules", "rules add PROGRAM PROFILE", "Give a program (executable path, app id or window class) a profile.",
     RunRules, kUsesDataFolder},
    {"rules", "rules remove PROGRAM", "Remove a program's rule.", RunRules, kUsesDataFolder},
    {"rules", "rules default PROFILE", "Set the profile of the programs without a rule.", RunRules, kUsesDataFolder},
    {"rules", "rules on|off", "Switch profiles per program on or off.", RunRules, kUsesDataFolder},
    {"stats", "stats [--reset]", "Print the usage counters and trophy level; --reset zeroes them.", RunStats,
     kUsesDataFolder},
    {"list", "list", "List the mouse's HID interfaces and the one the driver opens.", RunList, kUsesMouse},
    {"version", "version", "Print the mouse's firmware version.", RunVersion, kUsesMouse},
    {"firmware", "firmware check [--offline]", "Check for a newer firmware (installed, then online).", RunFirmware,
     kUsesDataFolder | kUsesMouse},
    {"status", "status", "Say whether a running orbeko-driver owns the mouse, or commands work alone.", RunStatus, 0},
    {"lang-check", "lang-check [--dump] FILE...", "Check language files; --dump prints their texts.", RunLangCheck, 0},
};

void PrintHelp() {
  std::printf(
      "Usage: orbeko-ctl [--emulate] [--trace-hid] COMMAND [ARGS...]\n"
      "Configures the Orbeko K-Gaming mouse from the command line.\n\n"
      "Options:\n"
      "  --emulate     use the emulated mouse instead of the real one\n"
      "  --trace-hid   print every HID transfer to standard error\n"
      "  -h, --help    show this help\n"
      "  --version     show the version\n\n"
      "Commands:\n");
  // %-28s pads the usage column so the help texts line up.
  for (const auto& c : kCommands) std::printf("  %-28s %s\n", c.usage, c.help);
  std::printf("\nExit status: 0 success, 1 failure, 2 usage error.\n");
}

}  // namespace
}  // namespace orbeko::ctl

int main(int argc, char* argv[]) {
  using namespace orbeko::ctl;
  CtlContext context;
  int i = 1;
  // Options are read only before the command. The loop stops at the first argument that does not
  // start with '-', so later arguments, even ones like --reset, reach the command untouched.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    const std::string arg = argv[i];
    if (arg == "--emulate") {
      context.emulate = true;
    } else if (arg == "--trace-hid") {
      context.traceHid = true;
    } else if (arg == "-h" || arg == "--help") {
      PrintHelp();
      return kExitOk;
    } else if (arg == "--version") {
      std::printf("orbeko-ctl %s\n", ORBEKO_VERSION);
      return kExitOk;
    } else {
      return UsageError("unknown option " + arg);
    }
  }
  // Options alone, such as "orbeko-ctl --emulate", are a usage error.
  if (i >= argc) return UsageError("no command given");
  const std::string name = argv[i];
  // Everything after the command name; this may be empty.
  const std::vector<std::string> args(argv + i + 1, argv + argc);

  // Paths and the model are read before the command is looked up, so every command, including
  // paths, finds them filled in.
  context.paths = orbeko::AppPaths::ForThisProcess();
  context.deviceModel = orbeko::ReadDeviceModel(context.paths);
  for (const auto& c : kCommands) {
    if (name != c.name) continue;
    const bool usesDataFolder = (c.uses & kUsesDataFolder) != 0;
    // Nothing can be read or saved beside a file that stands in for the data folder.
    if (usesDataFolder && orbeko::DataFolderError(context.paths.dataFolder) != 0) {
      return Failure(orbeko::DataFolderNotAFolderText(context.paths.dataFolder));
    }
    // The one place that decides whether the command goes through the running program.
    OwnerLookup lookup;
    // Commands with no uses flags (paths, status, lang-check) skip the lookup; status makes its
    // own.
    if (c.uses != 0) {
      lookup = LookUpOwner(context);
      const bool usesMouse = (c.uses & kUsesMouse) != 0;
      switch (RouteOf(lookup, context, usesMouse)) {
        case Route::kRefused:
          return Failure(RefusedText(lookup));
        case Route::kThroughOwner:
          // lookup is declared inside the loop body and stays alive until c.run returns, so this
          // borrowed client pointer is valid for the whole command.
          context.owner = lookup.client.get();
          // The transfers happen in the running program; a command on files alone makes none either way.
          if (context.traceHid && usesMouse) std::fprintf(stderr, "orbeko-ctl: %s\n", TraceElsewhereText().c_str());
          break;
        case Route::kAlone:
          break;
      }
    }
    // The running program's saves may be under way: only a command working alone sweeps.
    if (usesDataFolder && !context.owner) orbeko::SweepStaleSaves(context.paths.dataFolder);
    return c.run(context, args);
  }
  // Reached only when no row of kCommands has this name.
  return UsageError("unknown command " + name);
}
