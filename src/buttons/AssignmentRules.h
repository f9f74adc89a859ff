#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "buttons/AssignmentResult.h"
#include "config/FunctionCatalogue.h"

namespace orbeko {

struct ProfileConfig;
class MacroLibrary;

// The rules a confirmed assignment must pass before it is stored, in the order they are checked.
enum class AssignmentRefusal {
  kNone,
  kLeftClick,   // no other button would keep the plain Click
  kSniper,      // SNIPE on a wheel direction
  kMacroLimit,  // more macro buttons than the model carries
};

// How many buttons of a model may carry a macro at once.
int MacroButtonLimit(const std::string& deviceModel);

// Checks `result` for button `index` of `profile`; kNone when it may be stored.
AssignmentRefusal CheckAssignment(const ProfileConfig& profile, int index, const AssignmentResult& result,
                                  const std::string& deviceModel);
// The message of a refusal in the interface language ("" for kNone).
std::string RefusalText(AssignmentRefusal refusal, const std::string& deviceModel);

// Writes a checked result into button `index` and its entry of the button macro table. A macro takes
// the name of the library's macro with that id.
void StoreAssignment(ProfileConfig& profile, std::array<std::int32_t, kButtonCount>& macroTable, int index,
                     const AssignmentResult& result, const MacroLibrary& macros);

// Whether a button shows as changed: its function is not its factory one.
bool IsChangedFromFactory(const ProfileConfig& profile, int index);

}  // namespace orbeko
