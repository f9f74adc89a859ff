#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "config/InterceptList.h"
#include "config/ProfileConfig.h"
#include "platform/PointerSettings.h"
#include "platform/Result.h"
#include "platform/Sleeper.h"

namespace orbeko {

class CUSBDriver;
class MacroLibrary;

// The mouse event the hooks report for button index 0..6 (0 for the DPI button, which has none).
std::uint32_t InterceptedMouseEvent(int index);

// Writes a whole profile to the mouse: button map (with macro downloads), lighting colour and effect,
// body light, DPI table and level, pointer settings, report rate, with the fixed pauses between them.
class ApplySequence {
 public:
  static constexpr int kSucceeded = -1;
  // Failure codes and the command that failed.
  static constexpr int kFailButtonMap = 0;
  static constexpr int kFailLedColor = 1;
  static constexpr int kFailLedEffect = 2;
  static constexpr int kFailBodyLight = 4;
  static constexpr int kFailDpi = 5;

  // How a run ended: kSucceeded, or the failure code and the failed command's reason.
  struct Outcome {
    int code = kSucceeded;
    Failure cause;
    bool succeeded() const { return code == kSucceeded; }
    // The step's fixed text and the reason on one line: "write mousekey metix fail. (… Broken pipe)".
    std::string Line() const;
  };

  ApplySequence(CUSBDriver& device, const MacroLibrary& macros, PointerSettings& pointer, Sleeper& sleeper);

  // Runs the sequence once. `progress` receives 0, 7, ... 49, 60, 70, 75, 80, 90, 100; `intercepts` may be
  // null. Nothing after a failed command is sent.
  Outcome Run(const ProfileConfig& profile, const std::array<std::int32_t, kButtonCount>& buttonMacroTable,
              const std::function<void(int)>& progress, InterceptList* intercepts);

  // The fixed English text shown for a failure code, ending in a line break ("" for other codes).
  static const char* FailureText(int code);
  // The device's DPI table for the first five levels; `codedLevels` receives how many had a code.
  static std::array<std::uint8_t, 16> BuildDpiTable(const std::int32_t (&dpiLevels)[kDpiLevelCount], int* codedLevels);
  // The lighting effect command's arguments for a lighting mode.
  static std::array<int, 3> LedEffectFor(const ProfileConfig& profile);

 private:
  CUSBDriver& device_;
  const MacroLibrary& macros_;
  PointerSettings& pointer_;
  Sleeper& sleeper_;
};

}  // namespace orbeko
