/*
 * Sends the info box and the countdown notice to the skinned dialog functions, and system messages
 * to the plain Qt boxes it holds.
 */
#include "controls/SkinnedUserNotifier.h"

#include "controls/CDlgInfo.h"

namespace orbeko {

int SkinnedUserNotifier::ShowInfoBox(const std::string& text, bool withCancel) {
  return orbeko::ShowInfoBox(text, withCancel);
}

int SkinnedUserNotifier::ShowCountdownNotice(const std::string& text) {
  return orbeko::ShowCountdownNotice(text);
}

void SkinnedUserNotifier::ShowSystemMessage(const std::string& text) {
  systemBoxes_.ShowSystemMessage(text);
}

}  // namespace orbeko
