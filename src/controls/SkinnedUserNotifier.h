#pragma once

#include "platform/QtUserNotifier.h"
#include "platform/UserNotifier.h"

namespace orbeko {

// The desktop program's notifier: messages and questions in the skinned message box, the self-closing
// notice in its countdown form, and the few file messages in the plain system box captioned "Info".
class SkinnedUserNotifier final : public UserNotifier {
 public:
  int ShowInfoBox(const std::string& text, bool withCancel) override;
  int ShowCountdownNotice(const std::string& text) override;
  void ShowSystemMessage(const std::string& text) override;

 private:
  QtUserNotifier systemBoxes_;
};

}  // namespace orbeko
