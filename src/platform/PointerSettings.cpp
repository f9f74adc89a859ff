#include "platform/PointerSettings.h"

#include <algorithm>
#include <charconv>

namespace orbeko {

namespace {

constexpr int kSlowest = 1;
constexpr int kMiddle = 10;
constexpr int kFastest = 20;

}  // namespace

double LibinputSpeed(int speed) {
  const int s = std::clamp(speed, kSlowest, kFastest);
  if (s <= kMiddle) return static_cast<double>(s - kMiddle) / (kMiddle - kSlowest);
  return static_cast<double>(s - kMiddle) / (kFastest - kMiddle);
}

std::string LibinputSpeedText(int speed) {
  // Not printf: the program runs with the user's locale, where the decimal point may be a comma that
  // gsettings and kwriteconfig would not read as a number.
  char text[16];
  const auto end = std::to_chars(text, text + sizeof text, LibinputSpeed(speed), std::chars_format::fixed, 3).ptr;
  return std::string(text, end);
}

}  // namespace orbeko
