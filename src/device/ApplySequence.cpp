/*
 * Turns a profile into the mouse's commands and sends them through CUSBDriver in a fixed order,
 * pausing through the Sleeper between steps. Run builds a sixteen-slot button map from each
 * button's function (key combination, downloaded macro, advanced code or catalogue entry) and
 * marks which mouse events the hooks intercept. It then sends the map, the lighting colour and
 * effect, the body light and the DPI table, stopping at the first command that fails. The DPI
 * level, the pointer settings and the report rate follow without their results being checked, and
 * progress goes to an optional callback as a percentage.
 */
#include "device/ApplySequence.h"

#include <algorithm>

#include "config/MacroLibrary.h"
#include "device/CUSBDriver.h"

namespace orbeko {

// The last table slot and any index outside the table both give 0, so a caller may pass any index.
std::uint32_t InterceptedMouseEvent(int index) {
  static constexpr std::uint32_t kEvents[kButtonCount] = {
      MouseCode::kLeft, MouseCode::kMiddle,  MouseCode::kRight,     MouseCode::kForward,
      MouseCode::kBack, MouseCode::kWheelUp, MouseCode::kWheelDown, 0};
  return index >= 0 && index < kButtonCount ? kEvents[index] : 0;
}

ApplySequence::ApplySequence(CUSBDriver& device, const MacroLibrary& macros, PointerSettings& pointer, Sleeper& sleeper)
    : device_(device), macros_(macros), pointer_(pointer), sleeper_(sleeper) {}

// Codes 3 and kSucceeded have no text and give "".
const char* ApplySequence::FailureText(int code) {
  switch (code) {
    case kFailButtonMap:
      return "write mousekey metix fail.\n";
    case kFailLedColor:
      return "Write mouse LED color failed.\n";
    case kFailLedEffect:
      return "Write mouse effect failed.\n";
    case kFailBodyLight:
      return "Write mouse touch failed.\n";
    case kFailDpi:
      return "Write mouse DPI failed.\n";
    default:
      return "";
  }
}

// For a succeeded outcome the code is kSucceeded, so the fixed part is empty.
std::string ApplySequence::Outcome::Line() const {
  return WithReason(FailureText(code), cause.reason);
}

// Each of the first kDpiLevelsSent levels is looked up in kLevels, and a DPI with no entry keeps
// 0x80. Levels 500, 1000 and 800 give bytes 02 04 80, and codedLevels is 2 if the remaining sent
// levels have no entry either; 3000 would give 12 and 4000 would give 0x28.
std::array<std::uint8_t, 16> ApplySequence::BuildDpiTable(const std::int32_t (&dpiLevels)[kDpiLevelCount],
                                                          int* codedLevels) {
  struct Level {
    std::int32_t dpi;
    std::uint8_t code;
  };
  static constexpr Level kLevels[] = {{250, 1},   {500, 2},   {750, 3},     {1000, 4},    {1250, 5},    {1500, 6},
                                      {1750, 7},  {2000, 8},  {2250, 9},    {2500, 10},   {2750, 11},   {3000, 12},
                                      {3250, 13}, {3500, 14}, {4000, 0x28}, {5000, 0x2A}, {6000, 0x2C}, {7000, 0x2E}};
  std::array<std::uint8_t, 16> table{};
  table.fill(0x80);
  int n = 0;
  for (int i = 0; i < kDpiLevelsSent; ++i) {
    for (const Level& level : kLevels) {
      if (level.dpi == dpiLevels[i]) {
        table[static_cast<std::size_t>(i)] = level.code;
        ++n;
        break;
      }
    }
  }
  // The first eight bytes are repeated as the last eight, so both halves of the table carry the
  // same codes.
  std::copy(table.begin(), table.begin() + 8, table.begin() + 8);
  if (codedLevels) *codedLevels = n;
  return table;
}

// Only steady and breathing take a value from the profile (brightness, speed). The other modes
// send fixed arguments, and an unknown mode sends zeros.
std::array<int, 3> ApplySequence::LedEffectFor(const ProfileConfig& profile) {
  switch (profile.ledMode) {
    case kLedSteady:
      return {1, profile.ledBrightness, 1};
    case kLedBreathing:
      return {2, profile.breathingSpeed, 1};
    case kLedApmBreathing:
      return {3, 2, 3};
    case kLedSpectrum:
      return {4, 10, 2};
    default:  // kLedOff and numbers no mode has
      return {0, 0, 0};
  }
}

ApplySequence::Outcome ApplySequence::Run(const ProfileConfig& profile,
                                          const std::array<std::int32_t, kButtonCount>& buttonMacroTable,
                                          const std::function<void(int)>& progress, InterceptList* intercepts) {
  auto report = [&](int percent) {
    if (progress) progress(percent);
  };
  // Map slots that no button writes stay 0 when they are sent.
  std::uint32_t map[16] = {};
  // Macro slots are handed out from 1 in button order, and only to buttons whose macro was found
  // and is not empty. Macro buttons 1 and 4 with a deleted macro on button 2 get slots 1 and 2.
  int macroSlot = 1;
  int percent = 0;
  for (int i = 0; i < kButtonCount; ++i) {
    const std::uint32_t mouseEvent = InterceptedMouseEvent(i);
    // Buttons 0..6 are first marked as intercepted. An advanced assignment below clears that mark
    // again.
    if (i <= 6 && intercepts) intercepts->SetIntercept(mouseEvent, 1);
    report(percent);
    const ButtonAssignment& button = profile.buttons[i];
    bool haveCode = true;
    std::uint32_t code = 0;
    switch (button.functionCode) {
      case kFunctionKeyCombo:
        code = button.comboCode;
        break;
      case kFunctionMacro: {
        const MacroRecord* record = macros_.FindMacroRecord(buttonMacroTable[static_cast<std::size_t>(i)]);
        if (record && record->size != 0) {
          const int size = device_.DownloadMacro(static_cast<unsigned>(macroSlot), record);
          sleeper_.Sleep(50);
          // Only the low byte of the encoded size goes into the device code.
          code = MacroDeviceCode(macroSlot, static_cast<std::uint8_t>(size & 0xFF));
          ++macroSlot;
        } else {
          // The macro is gone (deleted, or the profile came from another installation): the button keeps
          // its factory function rather than going dead.
          const CatalogueEntry* factory = FindFunction(FactoryFunction(i));
          code = factory ? factory->deviceCode : 0;
        }
        break;
      }
      case kFunctionAdvanced:
        // Advanced codes exist only for buttons 0..6. For the others nothing is written to the
        // map.
        if (i <= 6) {
          if (intercepts) intercepts->SetIntercept(mouseEvent, 0);
          code = DeviceButtonCode(button, i);
        } else {
          haveCode = false;
        }
        break;
      default: {
        const CatalogueEntry* entry = FindFunction(button.functionCode);
        // A function code missing from the catalogue leaves that button's map slot as it was.
        haveCode = entry != nullptr;
        code = entry ? entry->deviceCode : 0;
      }
    }
    if (haveCode) {
      map[ButtonAt(i).mapSlot] = code;
      sleeper_.Sleep(50);
    }
    // With eight buttons at seven points each, the reports run 0, 7, ..., 49 before the fixed 60.
    percent += 7;
  }
  // Written after the loop, so slot 7 holds kButtonMapSlot7 whatever a button's mapSlot put there.
  map[7] = kButtonMapSlot7;

  std::uint8_t mapBytes[64];
  // Each 32-bit entry goes out little-endian, four bytes per slot: 0x00010203 becomes 03 02 01 00.
  for (int k = 0; k < 16; ++k) {
    for (int b = 0; b < 4; ++b) mapBytes[k * 4 + b] = static_cast<std::uint8_t>((map[k] >> (8 * b)) & 0xFF);
  }
  // A failed command ends the run with its step's code and the device's reason.
  auto failed = [](int code, const Status& status) { return Outcome{code, status.error()}; };
  if (const Status s = device_.SetButtonMap(mapBytes, 64); !s) return failed(kFailButtonMap, s);

  report(60);
  if (const Status s = device_.SetLedColor(profile.ledColor); !s) return failed(kFailLedColor, s);
  const auto effect = LedEffectFor(profile);
  if (const Status s = device_.SetLedEffect(effect[0], effect[1], effect[2]); !s) return failed(kFailLedEffect, s);

  report(70);
  if (const Status s = device_.SetBodyLight(profile.bodyLight == 1 ? 1 : 0, profile.ledMode); !s) {
    return failed(kFailBodyLight, s);
  }

  report(75);
  // The selected level is the number of coded levels, capped at 3.
  int coded = 0;
  const auto table = BuildDpiTable(profile.dpiLevels, &coded);
  if (const Status s = device_.SetDpiTable(table.data(), static_cast<int>(table.size())); !s) {
    return failed(kFailDpi, s);
  }
  // The level, like the report rate below, is not checked: the profile is written once these are sent.
  (void)device_.SelectDpiLevel(std::min(coded, 3));

  report(80);
  // Acceleration is either the fixed triple below or all zeros. Speed and wheel lines come
  // straight from the profile.
  if (profile.enhancePointerPrecision) {
    pointer_.SetAcceleration(6, 10, 1);
  } else {
    pointer_.SetAcceleration(0, 0, 0);
  }
  pointer_.SetSpeed(profile.pointerSpeed);
  pointer_.SetWheelScrollLines(profile.wheelScrollLines);

  report(90);
  (void)device_.SetReportRate(profile.reportRate);

  report(100);
  // After the last command the run pauses 300 ms before it returns the default (succeeded)
  // outcome.
  sleeper_.Sleep(300);
  return {};
}

}  // namespace orbeko
