#pragma once

#include <string>

#include "config/ProfileConfig.h"

namespace orbeko {

// The status-line text of a hover hint number (1..99). Hints 19..25 show the display name of buttons
// 0..6; a factory name stored in the other language is rewritten into `profile` first, so the profile
// keeps the name the user saw.
std::string HoverHintText(int hint, ProfileConfig& profile);

}  // namespace orbeko
