#pragma once

// orbeko-ctl started from a test that holds the mouse's testbed: the child inherits the preload library and
// UMOCKDEV_DIR, so it sees the testbed's /sys and /dev as its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MouseTestbed.h"
#include "support/TestSupport.h"

namespace orbeko::test {

using CtlResult = ProgramRun;

// Runs orbeko-ctl with its own data folder. Its output goes through files in `io` (a folder the program's
// user may write; a fresh one by default).
inline CtlResult Ctl(const std::string& dataHome, std::vector<std::string> args, const std::string& io = {}) {
  args.insert(args.begin(), ORBEKO_CTL);
  return RunProgram(args, {{"XDG_DATA_HOME", dataHome}}, io);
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

}  // namespace orbeko::test
