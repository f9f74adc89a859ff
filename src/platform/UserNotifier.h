#pragma once

#include <string>
#include <vector>

namespace orbeko {

// How core code speaks to the user. The desktop program shows windows, orbeko-ctl prints to standard
// error, tests record. Texts are UTF-8.
class UserNotifier {
 public:
  virtual ~UserNotifier() = default;

  // The program's own message box: 1 for OK (or Enter), 2 for Cancel, close or Escape.
  virtual int ShowInfoBox(const std::string& text, bool withCancel) = 0;
  // The self-closing notice in the lower right corner; 1 when OK was pressed before it closed, 2 when
  // it closed by itself.
  virtual int ShowCountdownNotice(const std::string& text) = 0;
  // The plain system message box with the caption "Info" that a few file messages use.
  virtual void ShowSystemMessage(const std::string& text) = 0;
};

// Prints every message to standard error, one line each, after "`program`: " when a program name is
// given. Questions are answered with `answerQuestions` (2, Cancel, unless a caller decides otherwise,
// since nobody is there to answer). Lines set as quiet are not printed.
class StderrNotifier final : public UserNotifier {
 public:
  explicit StderrNotifier(int answerQuestions = 2, std::string program = {})
      : answer_(answerQuestions), program_(std::move(program)) {}
  int ShowInfoBox(const std::string& text, bool withCancel) override;
  int ShowCountdownNotice(const std::string& text) override;
  void ShowSystemMessage(const std::string& text) override;

  // Exactly these texts are not printed (a fresh data folder's missing-file notes); every other message is.
  void SetQuiet(std::vector<std::string> texts) { quiet_ = std::move(texts); }

 private:
  void PrintLine(const std::string& text) const;

  int answer_;
  std::string program_;
  std::vector<std::string> quiet_;
};

}  // namespace orbeko
