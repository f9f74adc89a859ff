#pragma once

#include <string>
#include <vector>

#include "cli/CtlContext.h"

namespace orbeko::ctl {

// orbeko-ctl rules list | add PROGRAM PROFILE | remove PROGRAM | default PROFILE | on | off
int RunRules(CtlContext& context, const std::vector<std::string>& args);

}  // namespace orbeko::ctl
