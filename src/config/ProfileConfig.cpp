/*
 * Builds the factory profile in place: every byte is cleared, then the magic, each button's
 * factory function and name, five DPI levels and fixed pointer and light settings are written.
 */
#include "config/ProfileConfig.h"

#include <cstring>

namespace orbeko {

void FillDefaultProfile(ProfileConfig& profile) {
  std::memset(&profile, 0, sizeof profile);
  profile.magic = kProfileMagic;
  for (int k = 0; k < kButtonCount; ++k) {
    ButtonAssignment& b = profile.buttons[k];
    b.functionCode = FactoryFunction(k);
    b.macroId = 0;
    SetDisplayName(b, FunctionName(b.functionCode));
  }
  // Five levels from index 0; the last three stay 0 as unused entries.
  const std::int32_t dpi[kDpiLevelCount] = {750, 1000, 1500, 2000, 3000, 0, 0, 0};
  std::memcpy(profile.dpiLevels, dpi, sizeof dpi);
  profile.sensorHeight = 15;
  profile.reportRate = 1;
  profile.ledMode = kLedSpectrum;
  profile.ledColor = 0x000000FF;
  profile.ledCustomColor = 1;
  profile.ledSwatchIndex = 0;
  profile.bodyLight = 1;
  profile.enhancePointerPrecision = 0;
  profile.pointerSpeed = 10;
  profile.ledBrightness = 5;
  profile.breathingSpeed = 3;
  profile.wheelScrollLines = 3;
}

}  // namespace orbeko
