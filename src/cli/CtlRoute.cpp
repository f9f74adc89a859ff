/*
 * Decides where an orbeko-ctl command runs: through the driver program already holding the bus
 * name, or in this process alone. LookUpOwner first asks with the small sd-bus-free probe, then
 * connects through sd-bus, finds the name's owner, checks its user and reads its properties, and
 * sorts the outcome into one OwnerLookup::Found value. RouteOf turns that value, the global
 * options and whether the command touches the mouse into a Route. The remaining helpers word
 * refusals and owner failures, compare folder spellings, and open files whose descriptors are
 * handed to the running program.
 */
#include "cli/CtlRoute.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/BusProbe.h"
#include "config/FileMessages.h"
#include "session/BusNames.h"

namespace orbeko::ctl {

// Each early return leaves the client empty; only the three outcomes reached after a successful
// ReadState (emulation differs, folder differs, same) keep the connection for later calls.
OwnerLookup LookUpOwner(const CtlContext& context) {
  using Found = OwnerLookup::Found;
  OwnerLookup lookup;
  // One round trip without sd-bus first: most commands find nobody holding the name, or no bus at all.
  const BusProbe probe = ProbeSessionBusName(bus::kServiceName);
  // kUnsure takes the same path as kHeld, so the slower sd-bus lookup settles anything the probe
  // could not read; kNoBus keeps the default kNoBus found value.
  switch (probe.answer) {
    case BusProbe::Answer::kNoBus:
      lookup.reason = "no session bus (" + probe.reason + ")";
      return lookup;
    case BusProbe::Answer::kFree:
      lookup.found = Found::kNotRunning;
      return lookup;
    case BusProbe::Answer::kHeld:
    case BusProbe::Answer::kUnsure:
      break;
  }
  auto client = DriverBusClient::Connect();
  // A failed Connect also leaves found at its default kNoBus, with sd-bus's or the loader's
  // reason.
  if (!client) {
    lookup.reason = client.error().reason;
    return lookup;
  }
  const auto owner = client.value()->FindOwner();
  if (!owner) {
    lookup.found = Found::kNoAnswer;
    lookup.reason = owner.error().reason;
    return lookup;
  }
  // An empty optional means the bus answered NameHasNoOwner, either at once or because the owner
  // went away between the lookup's calls.
  if (!owner.value()) {
    lookup.found = Found::kNotRunning;
    return lookup;
  }
  lookup.owner = *owner.value();
  if (!lookup.owner.SameUser()) {
    lookup.found = Found::kOtherUser;
    return lookup;
  }
  const auto state = client.value()->ReadState();
  if (!state) {
    lookup.found = Found::kStateUnread;
    lookup.reason = state.error().reason;
    return lookup;
  }
  lookup.state = *state;
  // Emulation is compared before the folder, so a real-against-emulated mismatch is reported even
  // when both use one data folder.
  if (lookup.state.emulated != context.emulate) {
    lookup.found = Found::kEmulatedDiffers;
  } else if (!SameFolder(lookup.state.dataFolder, context.paths.dataFolder)) {
    lookup.found = Found::kDataFolderDiffers;
  } else {
    lookup.found = Found::kSame;
  }
  lookup.client = std::move(client.value());
  return lookup;
}

Route RouteOf(const OwnerLookup& lookup, const CtlContext& context, bool usesMouse) {
  // Only kSame goes through the owner; kOtherUser, kStateUnread, kNoAnswer and the rest fall to
  // the checks below.
  if (lookup.found == OwnerLookup::Found::kSame) return Route::kThroughOwner;
  // Two programs writing to one mouse is what the running program's bus is there to prevent; the emulated
  // mouse is each process's own.
  if (lookup.found == OwnerLookup::Found::kDataFolderDiffers && usesMouse && !context.emulate) return Route::kRefused;
  // A differing folder is refused only for a command that touches the real mouse; the same
  // mismatch for a folder-only or --emulate command runs alone.
  return Route::kAlone;
}

std::string RefusedText(const OwnerLookup& lookup) {
  return std::string(bus::kOwnerProgram) + " (pid " + std::to_string(lookup.owner.pid) +
         ") holds the mouse with another data folder (" + lookup.state.dataFolder +
         "): quit it, or run this command with its data folder";
}

std::string TraceElsewhereText() {
  return std::string("the HID trace of this command is in ") + bus::kOwnerProgram +
         "'s own (its --trace-hid), not here";
}

// Two empty spellings are one folder; an empty one never matches a non-empty one.
bool SameFolder(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a == b;
  std::error_code error;
  // weakly_canonical resolves the part of the path that exists and keeps the rest as spelled, so a
  // data folder not created yet still compares.
  const auto canonicalA = std::filesystem::weakly_canonical(a, error);
  // When resolution fails, only identical spellings match: "/a/./b" and "/a/b" then count as
  // different folders.
  if (error) return a == b;
  const auto canonicalB = std::filesystem::weakly_canonical(b, error);
  if (error) return a == b;
  // "/x/y/" and "/x/y" are one folder.
  return canonicalA.lexically_normal() / "" == canonicalB.lexically_normal() / "";
}

bool IsInvalidArgs(const orbeko::Failure& failure) {
  return failure.name == "org.freedesktop.DBus.Error.InvalidArgs";
}

// The owner's no-mouse error is reworded as this tool says it; any other answer is printed with
// the reason it carried.
int OwnerFailed(const orbeko::Failure& failure) {
  if (failure.name == bus::kErrorNoMouse) return Failure(NoMouseText());
  return Failure(failure.reason);
}

// The caller owns the returned descriptor and must close it after handing it on; O_CLOEXEC keeps
// it out of any program this process starts.
Result<int> OpenForOwner(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return orbeko::Failure{ErrorReason(errno), errno};
  struct stat st {};
  // Opening a folder read-only succeeds, so it is caught by its mode and closed here; a failing
  // fstat is not treated as an error and the descriptor is returned.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return orbeko::Failure{ErrorReason(EISDIR), EISDIR};
  }
  return fd;
}

}  // namespace orbeko::ctl
