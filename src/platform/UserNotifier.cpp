/*
 * Answers every notifier call by printing its text as one line to standard error; nothing waits
 * for input.
 */
#include "platform/UserNotifier.h"

#include <algorithm>
#include <cstdio>

namespace orbeko {

void StderrNotifier::PrintLine(const std::string& text) const {
  // Quiet texts are matched exactly, before trailing line ends are stripped.
  if (std::find(quiet_.begin(), quiet_.end(), text) != quiet_.end()) return;
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  if (program_.empty()) {
    std::fprintf(stderr, "%s\n", t.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), t.c_str());
  }
}

int StderrNotifier::ShowInfoBox(const std::string& text, bool withCancel) {
  PrintLine(text);
  // A box without Cancel can only be confirmed, so it returns 1.
  return withCancel ? answer_ : 1;
}

int StderrNotifier::ShowCountdownNotice(const std::string& text) {
  PrintLine(text);
  return 2;
}

void StderrNotifier::ShowSystemMessage(const std::string& text) {
  PrintLine(text);
}

}  // namespace orbeko
