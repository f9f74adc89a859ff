/*
 * Runs the status command. It asks LookUpOwner whether a running program holds the bus name and
 * matches this command line, then prints one line naming the case. When the owner's state was
 * read, it prints that state too. Every case exits with kExitOk, because a missing or mismatched
 * owner is something to report here, not a failure.
 */
#include "cli/StatusCommands.h"

#include <cstdio>

#include "cli/CtlRoute.h"
#include "session/BusNames.h"

namespace orbeko::ctl {

namespace {

// Each line shows one field of DriverState; emulated only adds a suffix to the connection line.
void PrintState(const DriverState& s) {
  // "NULL" is how the data file says that no model was chosen yet.
  std::printf("model:            %s\n", s.model == "NULL" ? "not chosen yet" : s.model.c_str());
  std::printf("mouse:            %s%s\n", s.connected ? "connected" : "not connected", s.emulated ? " (emulated)" : "");
  std::printf("current profile:  %u\n", s.currentProfile);
  std::printf("busy:             %s\n", s.busy ? "yes, an apply is running" : "no");
  std::printf("data folder:      %s\n", s.dataFolder.c_str());
}

}  // namespace

int RunStatus(CtlContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("status takes no arguments");
  // Says what the commands do: the lookup and the rule are theirs.
  using Found = OwnerLookup::Found;
  const OwnerLookup lookup = LookUpOwner(context);
  // Built before the switch for the cases that name the owner; it uses lookup.owner.pid whatever
  // the case turns out to be.
  const std::string running =
      std::string(bus::kOwnerProgram) + " is running (pid " + std::to_string(lookup.owner.pid) + ")";
  // The cases that return early have no state to show. The last three break out instead, so
  // PrintState shows what the owner holds.
  switch (lookup.found) {
    case Found::kNoBus:
      std::printf("%s: commands work alone\n", lookup.reason.c_str());
      return kExitOk;
    case Found::kNoAnswer:
      std::printf("the session bus did not say who owns %s (%s): commands work alone\n", bus::kServiceName,
                  lookup.reason.c_str());
      return kExitOk;
    case Found::kNotRunning:
      std::printf("%s is not running: commands work alone\n", bus::kOwnerProgram);
      return kExitOk;
    case Found::kOtherUser:
      std::printf("%s is held by pid %d of user %u, not this user's: commands work alone\n", bus::kServiceName,
                  static_cast<int>(lookup.owner.pid), static_cast<unsigned>(lookup.owner.uid));
      return kExitOk;
    case Found::kStateUnread:
      std::printf("%s, but its state could not be read (%s): commands work alone\n", running.c_str(),
                  lookup.reason.c_str());
      return kExitOk;
    case Found::kEmulatedDiffers:
      std::printf("%s on the %s mouse, this command line on the %s one: commands work alone\n", running.c_str(),
                  lookup.state.emulated ? "emulated" : "real", context.emulate ? "emulated" : "real");
      break;
    case Found::kDataFolderDiffers:
      // With the real mouse, the suffix warns that commands using the mouse are refused while the
      // other instance holds it; with --emulate, nothing is added.
      std::printf("%s with another data folder: commands work alone%s\n", running.c_str(),
                  context.emulate ? "" : ", but those that use the mouse are refused while it holds it");
      break;
    case Found::kSame:
      std::printf("%s: commands go through it\n", running.c_str());
      break;
  }
  PrintState(lookup.state);
  return kExitOk;
}

}  // namespace orbeko::ctl
