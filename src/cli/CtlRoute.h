#pragma once

#include <memory>
#include <string>

#include "cli/CtlContext.h"
#include "cli/DriverBusClient.h"

namespace orbeko::ctl {

// Who holds the driver's name on the session bus, as far as this command line is concerned.
struct OwnerLookup {
  enum class Found {
    kNoBus,              // no session bus to ask (`reason` says why)
    kNoAnswer,           // the bus did not say who owns the name (`reason`)
    kNotRunning,         // nobody owns it
    kOtherUser,          // another user's program owns it
    kStateUnread,        // ours, but its properties could not be read (`reason`)
    kEmulatedDiffers,    // ours, on the other mouse (real against --emulate)
    kDataFolderDiffers,  // ours, on the same mouse, with another data folder
    kSame,               // ours, on this mouse and this data folder: commands go through it
  };
  Found found = Found::kNoBus;
  std::string reason;
  std::unique_ptr<DriverBusClient> client;  // kept while there is an owner
  BusOwner owner;
  DriverState state;
};

// Asks the session bus; never fails: whatever stands in the way means the commands work alone.
OwnerLookup LookUpOwner(const CtlContext& context);

// Where a command that works on the data folder, and on the mouse when `usesMouse`, runs.
enum class Route { kAlone, kThroughOwner, kRefused };
Route RouteOf(const OwnerLookup& lookup, const CtlContext& context, bool usesMouse);
// Why a mouse command is refused: a running program holds the real mouse with another data folder.
std::string RefusedText(const OwnerLookup& lookup);
// What a routed command says about --trace-hid: the transfers happen in the running program.
std::string TraceElsewhereText();

// Whether two spellings name one folder (links and "." resolved; a missing folder by its spelling).
bool SameFolder(const std::string& a, const std::string& b);

// An argument the running program found out of range.
bool IsInvalidArgs(const orbeko::Failure& failure);
// Prints what the running program answered instead of doing a command, as the command working alone says
// it (a missing mouse in this tool's words), and returns kExitFailure.
int OwnerFailed(const orbeko::Failure& failure);

// A file opened here for the running program to read: its descriptor, or the errno of the open (EISDIR for
// a folder, which the file readers refuse the same way).
Result<int> OpenForOwner(const std::string& path);

}  // namespace orbeko::ctl
