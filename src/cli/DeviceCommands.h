#pragma once

#include <string>
#include <vector>

#include "cli/CtlContext.h"

namespace orbeko::ctl {

// orbeko-ctl list: every HID interface with the mouse's ids, what discovery finds on it and which one
// the link opens.
int RunList(CtlContext& context, const std::vector<std::string>& args);
// orbeko-ctl version: the firmware version as the support page shows it.
int RunVersion(CtlContext& context, const std::vector<std::string>& args);
// orbeko-ctl firmware check [--offline]: the mouse's firmware against the installed manifest, then the
// maker's online manifest, as the support page's button decides; prints both and the decision. Fails
// (1) when the mouse cannot be read or the online manifest cannot be fetched.
int RunFirmware(CtlContext& context, const std::vector<std::string>& args);

}  // namespace orbeko::ctl
