#pragma once

// Runs orbeko-ctl as a user would, with its own data folder.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace orbeko {

struct CtlRun {
  int status;
  std::string output;  // standard output and standard error
};

// Runs a shell command line and collects what it prints.
inline CtlRun RunCommandLine(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  CtlRun run{-1, {}};
  if (!pipe) return run;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

#ifdef ORBEKO_CTL
inline CtlRun Ctl(const std::string& dataHome, const std::string& args) {
  return RunCommandLine("XDG_DATA_HOME='" + dataHome + "' '" ORBEKO_CTL "' " + args + " 2>&1");
}
#endif

}  // namespace orbeko
