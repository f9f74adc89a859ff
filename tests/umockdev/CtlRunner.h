#pragma once

// orbeko-ctl started from a test that holds the mouse's testbed: the child inherits the preload library and
// UMOCKDEV_DIR, so it sees the testbed's /sys and /dev as its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "device/EmulatedMouse.h"
#include "device/TracingHidBackend.h"
#include "support/TestSupport.h"

extern char** environ;

namespace orbeko::test {

struct CtlResult {
  int status;
  std::string out;
  std::string err;
};

// Runs orbeko-ctl with its own data folder. Its output goes through files in `io` (a folder the program's
// user may write; a fresh one by default).
inline CtlResult Ctl(const std::string& dataHome, std::vector<std::string> args, const std::string& io = {}) {
  TempDir fresh;
  const std::string folder = io.empty() ? fresh.path() : io;
  std::vector<std::string> envStrings{"XDG_DATA_HOME=" + dataHome};
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) envStrings.emplace_back(*e);
  }
  args.insert(args.begin(), ORBEKO_CTL);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  const std::string outPath = folder + "/out";
  const std::string errPath = folder + "/err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, ORBEKO_CTL, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start orbeko-ctl";
    return {-1, "", ""};
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(outPath), ReadFile(errPath)};
}

// A row of `orbeko-ctl list`.
inline std::string ListRow(const std::string& path, const std::string& id, const std::string& length,
                           const std::string& note) {
  char line[512];
  std::snprintf(line, sizeof line, "%-24s %-9s %-13s %s\n", path.c_str(), id.c_str(), length.c_str(), note.c_str());
  return line;
}
inline std::string ListHeader() {
  return ListRow("PATH", "REPORT ID", "REPORT LENGTH", "NOTE");
}

// Every file under `folder`, by its path relative to it, with its bytes.
inline std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), folder).string()] = ReadFile(entry.path().string());
    }
  }
  return files;
}

// The "hid ..." lines of what a program printed, without its other messages.
inline std::string TraceLines(const std::string& err) {
  std::string lines;
  std::size_t start = 0;
  while (start < err.size()) {
    const std::size_t end = err.find('\n', start);
    const std::string line = err.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
    if (line.rfind("hid ", 0) == 0) lines += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The handler's record of what reached the vendor node, in the trace's own lines.
inline std::string Received(const EmulatedMouse& mouse) {
  std::string lines;
  for (const EmulatedTransfer& t : mouse.Transfers()) {
    const char* kind = t.kind == EmulatedTransfer::kSetFeature   ? "set-feature"
                       : t.kind == EmulatedTransfer::kGetFeature ? "get-feature"
                                                                 : "output";
    lines += TracingHidBackend::FormatLine(kind, t.report.data(), t.report.size(), t.ok) + "\n";
  }
  return lines;
}

}  // namespace orbeko::test
