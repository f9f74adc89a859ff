#pragma once

#include <string>
#include <vector>

#include "cli/CtlContext.h"

namespace orbeko::ctl {

// status: whether a running orbeko-driver owns the mouse and the data folder, and what it holds, or that
// the commands work alone.
int RunStatus(CtlContext& context, const std::vector<std::string>& args);

}  // namespace orbeko::ctl
