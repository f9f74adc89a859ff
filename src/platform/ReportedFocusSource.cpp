#include "platform/ReportedFocusSource.h"

#include <unistd.h>

#include <string_view>

namespace orbeko {

std::string ExecutableOfProcess(int pid) {
  if (pid <= 0) return {};
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return {};
  target.resize(static_cast<std::size_t>(n));
  // The kernel marks a program whose file was replaced (a package update) while it runs; the rules name
  // the path, which is what the program was started from.
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.size() > kDeleted.size() && target.ends_with(kDeleted)) target.resize(target.size() - kDeleted.size());
  return target;
}

void AddOpenProgram(std::vector<FocusedProgram>& programs, FocusedProgram program) {
  program.pid = 0;
  for (const FocusedProgram& p : programs) {
    if (p == program) return;
  }
  programs.push_back(std::move(program));
}

Status ReportedFocusSource::Start(FdWatcher& /*watcher*/, Callback onFocus) {
  onFocus_ = std::move(onFocus);
  return {};
}

void ReportedFocusSource::Stop() {
  onFocus_ = nullptr;
}

void ReportedFocusSource::Report(FocusedProgram program) {
  if (!onFocus_) return;
  if (program.executable.empty()) program.executable = ExecutableOfProcess(program.pid);
  onFocus_(program);
}

}  // namespace orbeko
