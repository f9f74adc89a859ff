#pragma once

#include <string>
#include <vector>

#include "cli/CtlContext.h"

namespace orbeko::ctl {

// stats [--reset]: prints the usage counters of Sts.cfg as the statistics page shows them, or sets them
// back to zero without asking.
int RunStats(CtlContext& context, const std::vector<std::string>& args);

}  // namespace orbeko::ctl
