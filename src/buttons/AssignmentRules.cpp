/*
 * Holds the checks a confirmed assignment must pass, the refusal messages, and how a checked
 * result is written into a button and its entry of the button macro table. CheckAssignment runs
 * first and, when it answers kNone, StoreAssignment writes the result; RefusalText phrases any
 * other answer. MacroButtonLimit is shared by the macro check and its message, so both always name
 * the same count.
 */
#include "buttons/AssignmentRules.h"

#include "config/MacroLibrary.h"
#include "config/ProfileConfig.h"
#include "config/UiText.h"
#include "platform/TextUtil.h"

namespace orbeko {

namespace {

constexpr std::int32_t kClickCode = 1;
constexpr std::int32_t kSnipeCode = 142;
constexpr int kWheelForwardIndex = 5;
constexpr int kWheelBackwardIndex = 6;

}  // namespace

int MacroButtonLimit(const std::string& deviceModel) {
  // The K42's memory holds two macros; every other model three.
  return deviceModel == "K42" ? 2 : 3;
}

AssignmentRefusal CheckAssignment(const ProfileConfig& profile, int index, const AssignmentResult& result,
                                  const std::string& deviceModel) {
  // Only a result that is itself the plain Click may skip the search. Any other result needs some
  // other button that already holds the Click code, so the last Click can never be replaced.
  const bool plainClick = result.kind == AssignmentResult::kPlain && result.value == kClickCode;
  if (!plainClick) {
    bool otherClick = false;
    for (int i = 0; i < kButtonCount; ++i) {
      if (i != index && profile.buttons[i].functionCode == kClickCode) otherClick = true;
    }
    if (!otherClick) return AssignmentRefusal::kLeftClick;
  }
  // The wheel's forward and backward entries (5 and 6) refuse the SNIPE code. Only result.value is
  // compared here, not result.kind.
  if (result.value == kSnipeCode && (index == kWheelForwardIndex || index == kWheelBackwardIndex)) {
    return AssignmentRefusal::kSniper;
  }
  // Counts macro buttons other than `index`, so re-choosing a macro on a button that already has
  // one does not count against itself. Example: on a K42 (limit 2) with two other macro buttons,
  // others is 2, which is not below 2, so the result is refused.
  if (result.kind == AssignmentResult::kMacro) {
    int others = 0;
    for (int i = 0; i < kButtonCount; ++i) {
      if (i != index && profile.buttons[i].functionCode == kFunctionMacro) ++others;
    }
    if (others >= MacroButtonLimit(deviceModel)) return AssignmentRefusal::kMacroLimit;
  }
  return AssignmentRefusal::kNone;
}

std::string RefusalText(AssignmentRefusal refusal, const std::string& deviceModel) {
  switch (refusal) {
    case AssignmentRefusal::kNone:
      return {};
    case AssignmentRefusal::kLeftClick:
      return BuiltInText("At least one button must be configured as 'Left click'!", "请保留至少一个键为\"单击\"功能!");
    case AssignmentRefusal::kSniper:
      return BuiltInText("This key can not use the sniper function!", "此按键不可使用狙击功能!");
    case AssignmentRefusal::kMacroLimit:
      // The limit is filled into the text, e.g. "Only up to 2 buttons..." for a K42 and 3 for any
      // other model.
      return FormatText(
          BuiltInText("Only up to %d buttons can be set as macro key", "最多只能有%d个按键能同时设置为宏"),
          {MacroButtonLimit(deviceModel)});
  }
  // Reached only by a refusal value outside the enumerators.
  return {};
}

void StoreAssignment(ProfileConfig& profile, std::array<std::int32_t, kButtonCount>& macroTable, int index,
                     const AssignmentResult& result, const MacroLibrary& macros) {
  // An out-of-range index changes nothing, neither the profile nor the table.
  if (index < 0 || index >= kButtonCount) return;
  ButtonAssignment& button = profile.buttons[index];
  // Every non-macro result clears the button's table entry, so the table holds a macro id only for
  // buttons that carry a macro.
  if (result.kind != AssignmentResult::kMacro) macroTable[static_cast<std::size_t>(index)] = 0;
  switch (result.kind) {
    case AssignmentResult::kCombo:
      button.functionCode = kFunctionKeyCombo;
      button.comboCode = static_cast<std::uint32_t>(result.value);
      SetDisplayName(button, ComboText(button.comboCode));
      break;
    case AssignmentResult::kMacro: {
      button.functionCode = kFunctionMacro;
      button.macroId = result.value;
      macroTable[static_cast<std::size_t>(index)] = result.value;
      const MacroRecord* macro = macros.FindMacroRecord(result.value);
      // An id missing from the library leaves the button with an empty display name.
      SetDisplayName(button, macro ? macro->Name() : std::string());
      break;
    }
    case AssignmentResult::kAdvanced: {
      static constexpr std::int32_t kKinds[] = {kActionPlaySound, kActionRunProgram, kActionOpenFile,
                                                kActionOpenFolder};
      button.functionCode = kFunctionAdvanced;
      button.actionTag = result.value;
      Utf8ToFixedUtf16(result.path, button.targetPath, kPathUnits);
      SetDisplayName(button, result.path);
      // An actionIndex outside 0..3 falls back to the first kind, playing a sound.
      button.actionKind = kKinds[result.actionIndex >= 0 && result.actionIndex < 4 ? result.actionIndex : 0];
      break;
    }
    case AssignmentResult::kDisabled:
      button.functionCode = AssignmentResult::kDisabled;
      SetDisplayName(button, FunctionName(AssignmentResult::kDisabled));
      break;
    default:
      // Plain catalogue functions store their code directly as the function code.
      button.functionCode = result.value;
      SetDisplayName(button, FunctionName(result.value));
      break;
  }
}

bool IsChangedFromFactory(const ProfileConfig& profile, int index) {
  // An index outside 0..kButtonCount-1 reads as unchanged.
  return index >= 0 && index < kButtonCount && profile.buttons[index].functionCode != FactoryFunction(index);
}

}  // namespace orbeko
