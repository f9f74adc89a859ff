/*
 * Each setter ignores its values and only appends to log a line naming the setting and the reason
 * given at construction.
 */
#include "platform/SkippedPointerSettings.h"

namespace orbeko {

SkippedPointerSettings::SkippedPointerSettings(std::string reason) : reason_(std::move(reason)) {}

void SkippedPointerSettings::SetAcceleration(int, int, int) {
  log.push_back("pointer acceleration: skipped (" + reason_ + ")");
}

void SkippedPointerSettings::SetSpeed(int) {
  log.push_back("pointer speed: skipped (" + reason_ + ")");
}

void SkippedPointerSettings::SetWheelScrollLines(int) {
  log.push_back("wheel scroll lines: skipped (" + reason_ + ")");
}

}  // namespace orbeko
