/*
 * Builds the source that matches PlanFocusSource's plan for this process. A kind can still yield
 * no source: kNone always does, and kKWin does when its script file is missing. In that case the
 * reason explains why. For KWin and GNOME, `reported` points at the same object that `source`
 * owns.
 */
#include "platform/FocusSourceFactory.h"

#include "platform/FocusSourceChoice.h"
#include "platform/KWinFocusSource.h"
#include "platform/ReportedFocusSource.h"
#include "platform/WlrFocusSource.h"
#include "platform/X11FocusSource.h"

namespace orbeko {

FocusSourceChoice ChooseFocusSource(const std::string& programFolder) {
  FocusSourcePlan plan = PlanFocusSource(FocusEnvironment::OfThisProcess());
  FocusSourceChoice choice;
  choice.reason = std::move(plan.reason);
  switch (plan.kind) {
    case FocusSourceKind::kX11:
      choice.source = std::make_unique<X11FocusSource>();
      break;
    case FocusSourceKind::kWlr:
      choice.source = std::make_unique<WlrFocusSource>();
      break;
    case FocusSourceKind::kKWin: {
      const std::string script = KWinScriptPath(programFolder);
      // Without the script, the source stays null and the plan's reason is replaced rather than
      // extended.
      if (script.empty()) {
        choice.reason =
            WithReason("cannot see the focused program here",
                       "the KWin script " + std::string(kKWinScriptName) + " is not installed beside " + programFolder);
        break;
      }
      auto source = std::make_unique<KWinFocusSource>(script);
      // The raw pointer is taken before the move, because the move empties `source`.
      choice.reported = source.get();
      choice.source = std::move(source);
      choice.reason += " (" + script + ")";
      break;
    }
    case FocusSourceKind::kGnome: {
      auto source = std::make_unique<ReportedFocusSource>("gnome");
      choice.reported = source.get();
      choice.source = std::move(source);
      break;
    }
    case FocusSourceKind::kNone:
      break;
  }
  return choice;
}

}  // namespace orbeko
