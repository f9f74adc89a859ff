// What the program does with a profile once a reader has taken it in, shared by the profile targets: a
// field that is only out of range does no harm until something shows it or sends it to the mouse.
#pragma once

#include <array>
#include <cstdint>

#include "config/ProfileConfig.h"

namespace orbeko::fuzz {

// Shows every button's texts, derives the page's DPI choice and writes the whole profile to an emulated
// mouse through the real apply sequence (pauses recorded, not slept; no macros in the library).
void UseProfile(const ProfileConfig& profile, const std::array<std::int32_t, kButtonCount>& buttonMacroTable);

}  // namespace orbeko::fuzz
