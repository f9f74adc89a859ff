#include "cli/StatsCommands.h"

#include <cstdio>

#include "cli/CtlSession.h"
#include "config/Statistics.h"

namespace orbeko::ctl {

int RunStats(CtlContext& context, const std::vector<std::string>& args) {
  const bool reset = args.size() == 1 && args[0] == "--reset";
  if (!args.empty() && !reset) return UsageError("stats takes no arguments but --reset");
  CtlSession session(context);
  if (reset) {
    if (const Status done = session.ResetStatistics(); !done) return Failure(done.error().reason);
    std::printf("statistics reset\n");
    return kExitOk;
  }
  const Result<StatisticsRecord> read = session.ReadStatistics();
  if (!read) return Failure(read.error().reason);
  const StatisticsRecord& r = *read;
  std::printf("left button      %u\n", r.leftPresses);
  std::printf("middle button    %u\n", r.middlePresses);
  std::printf("right button     %u\n", r.rightPresses);
  std::printf("clicks           %u\n", r.Clicks());
  std::printf("wheel forward    %u\n", r.wheelForward);
  std::printf("wheel backward   %u\n", r.wheelBackward);
  std::printf("wheel            %u\n", r.WheelNotches());
  std::printf("pointer travel   %s (x10,000 pixels)\n", TravelText(r.travel).c_str());
  std::printf("trophy level     %d of %d\n", TrophyLevelOf(r), kMaxTrophyLevel);
  return kExitOk;
}

}  // namespace orbeko::ctl
