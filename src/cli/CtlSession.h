#pragma once

#include "cli/CtlContext.h"
#include "session/DriverSession.h"

namespace orbeko::ctl {

// The driver session a command stands on: the backend the global options choose (hidraw or the emulated
// mouse, traced or not), the installation's device model and the data folder.
class CtlSession final : public DriverSession {
 public:
  explicit CtlSession(CtlContext& context)
      : DriverSession({.dataFolder = context.paths.dataFolder,
                       .deviceModel = context.deviceModel,
                       .emulate = context.emulate,
                       .traceHid = context.traceHid},
                      context.notifier) {
    LinkAvailable();
  }
};

// The no-mouse line, with the link's reason when the mouse is there but its node would not open (unless a
// table said that already), and what to do about missing access. Returns kExitFailure.
int MouseNotOpened(const DriverSession& session, bool sayReason);

}  // namespace orbeko::ctl
