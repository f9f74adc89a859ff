#pragma once

#include "platform/UserNotifier.h"

namespace orbeko {

// Shows the messages of core code as modal boxes. Any thread may call it: the box is then run on the
// user-interface thread and the caller waits for the answer.
class QtUserNotifier final : public UserNotifier {
 public:
  int ShowInfoBox(const std::string& text, bool withCancel) override;
  int ShowCountdownNotice(const std::string& text) override;
  void ShowSystemMessage(const std::string& text) override;
};

}  // namespace orbeko
