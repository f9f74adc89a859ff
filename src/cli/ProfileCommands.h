#pragma once

#include <string>
#include <vector>

#include "cli/CtlContext.h"

namespace orbeko::ctl {

// orbeko-ctl profile show [FILE] | export FILE | import FILE
int RunProfile(CtlContext& context, const std::vector<std::string>& args);

}  // namespace orbeko::ctl
