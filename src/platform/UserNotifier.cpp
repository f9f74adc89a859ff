#include "platform/UserNotifier.h"

#include <cstdio>

namespace orbeko {

namespace {
void PrintLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  std::fprintf(stderr, "%s\n", t.c_str());
}
}  // namespace

int StderrNotifier::ShowInfoBox(const std::string& text, bool withCancel) {
  PrintLine(text);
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
