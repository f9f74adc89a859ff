#pragma once

#include <string>

#include "platform/FocusSource.h"

namespace orbeko {

// The executable of a process of this machine (the target of /proc/PID/exe, without the " (deleted)" a
// program replaced by an update carries); "" when it cannot be read (another user's process, gone).
std::string ExecutableOfProcess(int pid);

// Adds `program` to a list of the programs that have windows unless the list has it already: the same
// program (executable, app id, class and instance) in another process is no other program for a rule.
void AddOpenProgram(std::vector<FocusedProgram>& programs, FocusedProgram program);

// A source told of focus changes from outside: the KWin script and the GNOME Shell extension call the
// program's FocusChanged method on the session bus, and whoever serves that method hands each call to
// Report(). It watches nothing itself, so it needs no descriptor.
class ReportedFocusSource : public FocusSource {
 public:
  explicit ReportedFocusSource(std::string name) : name_(std::move(name)) {}

  const char* name() const override { return name_.c_str(); }
  Status Start(FdWatcher& watcher, Callback onFocus) override;
  void Stop() override;

  // Delivers a reported focus change while started (ignored otherwise); the executable is filled in from
  // the pid when the report has none.
  void Report(FocusedProgram program);
  bool started() const { return static_cast<bool>(onFocus_); }

 private:
  std::string name_;
  Callback onFocus_;
};

}  // namespace orbeko
