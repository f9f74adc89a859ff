#pragma once

#include <string>

#include "platform/PointerSettings.h"

namespace orbeko {

// A session whose pointer settings this program cannot reach (a console, a Wayland compositor whose
// settings store it does not know): every setting is skipped, and the log says why.
class SkippedPointerSettings final : public PointerSettings {
 public:
  explicit SkippedPointerSettings(std::string reason);

  void SetAcceleration(int threshold1, int threshold2, int acceleration) override;
  void SetSpeed(int speed) override;
  void SetWheelScrollLines(int lines) override;

 private:
  std::string reason_;
};

}  // namespace orbeko
