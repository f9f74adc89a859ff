#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace orbeko {

// How a program run by RunProcess ended.
struct ProcessResult {
  enum class Outcome {
    kExited,      // ended by itself; exitCode says how
    kSignalled,   // ended by a signal it did not expect
    kTimedOut,    // still running at the deadline: it and its process group were killed
    kNotFound,    // no such program in PATH
    kNotStarted,  // found but could not be started; startError says why
  };
  Outcome outcome = Outcome::kNotStarted;
  int exitCode = -1;
  int signal = 0;
  std::string output;  // standard output
  std::string errors;  // standard error
  std::string startError;

  bool succeeded() const { return outcome == Outcome::kExited && exitCode == 0; }
  // Why the run of `program` did not succeed, for a log line ("gsettings not found", "gsettings exited with
  // status 1: No such schema …"); empty when it succeeded.
  std::string FailureText(const std::string& program) const;
};

// Runs `argv` (argv[0] looked up in PATH, never through a shell) with standard input from /dev/null, and
// waits for it up to `timeout`, collecting its standard output and standard error. A program still running
// then is killed with its whole process group. Returns when the program ends, even if something it left
// running in the background still holds its output open. Safe to call from any thread.
ProcessResult RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

}  // namespace orbeko
