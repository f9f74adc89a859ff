#include "cli/StatusCommands.h"

#include <cstdio>

#include "cli/DriverBusClient.h"
#include "session/BusNames.h"

namespace orbeko::ctl {

int RunStatus(CtlContext&, const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("status takes no arguments");
  // Whatever stands in the way of the bus, the commands still work: that is the answer then.
  const auto client = DriverBusClient::Connect();
  if (!client) {
    std::printf("%s: commands work alone\n", client.error().reason.c_str());
    return kExitOk;
  }
  DriverBusClient& bus = *client.value();
  const auto owner = bus.FindOwner();
  if (!owner) {
    std::printf("the session bus did not say who owns %s (%s): commands work alone\n", bus::kServiceName,
                owner.error().reason.c_str());
    return kExitOk;
  }
  if (!owner.value()) {
    std::printf("%s is not running: commands work alone\n", bus::kOwnerProgram);
    return kExitOk;
  }
  const BusOwner& o = *owner.value();
  if (!o.SameUser()) {
    std::printf("%s is held by pid %d of user %u, not this user's: commands work alone\n", bus::kServiceName,
                static_cast<int>(o.pid), static_cast<unsigned>(o.uid));
    return kExitOk;
  }
  std::printf("%s is running (pid %d): commands go through it\n", bus::kOwnerProgram, static_cast<int>(o.pid));
  const auto state = bus.ReadState();
  if (!state) {
    std::printf("its state could not be read (%s)\n", state.error().reason.c_str());
    return kExitOk;
  }
  const DriverState& s = *state;
  // "NULL" is how the data file says that no model was chosen yet.
  std::printf("model:            %s\n", s.model == "NULL" ? "not chosen yet" : s.model.c_str());
  std::printf("mouse:            %s%s\n", s.connected ? "connected" : "not connected", s.emulated ? " (emulated)" : "");
  std::printf("current profile:  %u\n", s.currentProfile);
  std::printf("busy:             %s\n", s.busy ? "yes, an apply is running" : "no");
  return kExitOk;
}

}  // namespace orbeko::ctl
