#pragma once

#include <memory>
#include <string>

#include "platform/FocusSource.h"

namespace orbeko {

class ReportedFocusSource;

// The focus source this session allows, and why, so a user can tell why the mouse does not follow the
// focused program.
struct FocusSourceChoice {
  std::unique_ptr<FocusSource> source;  // null: the focused program cannot be seen here (reason says why)
  std::string reason;
  // The same source when it is told of focus changes through the program's FocusChanged method (the KWin
  // script, the GNOME Shell extension): each call goes to its Report(). Null for the sources that watch
  // the desktop themselves.
  ReportedFocusSource* reported = nullptr;
};

// PlanFocusSource on this process's environment, then the source itself. `programFolder` is where the
// running program lies (AppPaths::programFolder): the KWin script is found from there.
FocusSourceChoice ChooseFocusSource(const std::string& programFolder);

}  // namespace orbeko
