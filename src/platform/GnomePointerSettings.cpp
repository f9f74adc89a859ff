/*
 * Applies pointer settings by running gsettings once per setting, each run under `timeout_`. Every
 * call appends one line to `log`, whether the setting took or not, and a failed run does not stop
 * later ones.
 */
#include "platform/GnomePointerSettings.h"

#include "platform/ProcessRunner.h"

namespace orbeko {

GnomePointerSettings::GnomePointerSettings(std::chrono::milliseconds timeout) : timeout_(timeout) {}

void GnomePointerSettings::Set(const std::string& setting, const std::string& key, const std::string& value) {
  const ProcessResult run = RunProcess({kTool, "set", kSchema, key, value}, timeout_);
  // For example, a successful flat profile logs "pointer acceleration: flat (GNOME)".
  log.push_back(setting + ": " + (run.succeeded() ? value + " (GNOME)" : "not set (" + run.FailureText(kTool) + ")"));
}

void GnomePointerSettings::SetAcceleration(int threshold1, int threshold2, int acceleration) {
  // The three values collapse to on or off: only IsEnhancedPrecision decides between the two
  // profiles.
  Set("pointer acceleration", "accel-profile",
      IsEnhancedPrecision(threshold1, threshold2, acceleration) ? "adaptive" : "flat");
}

void GnomePointerSettings::SetSpeed(int speed) {
  Set("pointer speed", "speed", LibinputSpeedText(speed));
}

void GnomePointerSettings::SetWheelScrollLines(int lines) {
  (void)lines;
  // `lines` goes unused; only the log line records the call.
  log.push_back("wheel scroll lines: skipped (GNOME has no lines-per-notch setting)");
}

}  // namespace orbeko
