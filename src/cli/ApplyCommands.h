#pragma once

#include <string>
#include <vector>

#include "cli/CtlContext.h"

namespace orbeko::ctl {

// orbeko-ctl apply [--slot N]: writes the current profile (or profile N) to the mouse and saves it.
int RunApply(CtlContext& context, const std::vector<std::string>& args);
// orbeko-ctl macro list | export ID FILE | import FILE
int RunMacro(CtlContext& context, const std::vector<std::string>& args);

}  // namespace orbeko::ctl
