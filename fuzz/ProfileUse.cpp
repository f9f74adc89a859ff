#include "ProfileUse.h"

#include "FuzzSupport.h"
#include "buttons/ButtonPageRules.h"
#include "config/Charset.h"
#include "config/FunctionCatalogue.h"
#include "config/MacroLibrary.h"
#include "device/ApplySequence.h"
#include "device/CUSBDriver.h"
#include "device/EmulatedMouse.h"
#include "platform/PointerSettings.h"

namespace orbeko::fuzz {

void UseProfile(const ProfileConfig& profile, const std::array<std::int32_t, kButtonCount>& buttonMacroTable) {
  for (int i = 0; i < kButtonCount; ++i) {
    const ButtonAssignment& button = profile.buttons[i];
    Check(IsValidUtf8(DisplayNameOf(button)));
    Check(IsValidUtf8(TargetPathOf(button)));
    Check(IsValidUtf8(HoverName(button, i)));
    Check(IsValidUtf8(FunctionName(button.functionCode)));
    Check(IsValidUtf8(ComboText(button.comboCode)));
    DeviceButtonCode(button, i);
  }
  DpiChecksOf(profile.dpiLevels);
  int codedLevels = 0;
  ApplySequence::BuildDpiTable(profile.dpiLevels, &codedLevels);
  Check(codedLevels >= 0 && codedLevels <= kDpiLevelsSent);

  EmulatedMouse mouse;
  RecordingSleeper sleeper;
  CUSBDriver device(mouse, sleeper);
  Check(device.OpenDevice() == 1);
  // An empty library, made once: it is two megabytes, and the sequence only searches it.
  static QuietNotifier notifier;
  static RecordingSleeper librarySleeper;
  static const MacroLibrary macros(TempFolder(), notifier, librarySleeper);
  RecordingPointerSettings pointer;
  ApplySequence sequence(device, macros, pointer, sleeper);
  const int result = sequence.Run(profile, buttonMacroTable, {}, nullptr).code;
  // The emulated mouse takes every well-formed transfer, so the whole sequence must go through.
  Check(result == ApplySequence::kSucceeded);
}

}  // namespace orbeko::fuzz
