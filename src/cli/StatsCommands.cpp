#include "cli/StatsCommands.h"

#include <cstdio>
#include <cstring>

#include "cli/CtlSession.h"
#include "config/Statistics.h"
#include "platform/FileUtil.h"

namespace orbeko::ctl {

int RunStats(CtlContext& context, const std::vector<std::string>& args) {
  const std::string path = JoinPath(context.paths.dataFolder, kStatisticsFileName);
  if (args.size() == 1 && args[0] == "--reset") {
    CtlSession session(context);
    if (const Status reset = session.ResetStatistics(); !reset) return Failure(reset.error().reason);
    std::printf("statistics reset\n");
    return kExitOk;
  }
  if (!args.empty()) return UsageError("stats takes no arguments but --reset");
  StatisticsRecord r{};
  // No file yet is no usage yet: all zeros.
  int error = 0;
  if (LoadStatistics(path, r, &error) == StatisticsFileState::kUnreadable) {
    std::fprintf(stderr, "orbeko-ctl: cannot read %s: %s\n", path.c_str(), std::strerror(error));
    return kExitFailure;
  }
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
