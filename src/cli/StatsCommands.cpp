/*
 * Runs the stats command, which prints the usage counters or sets them to zero. When context.owner
 * is set, the running program is asked through its bus client, and its raw record bytes are copied
 * into a StatisticsRecord. Otherwise a CtlSession built from the context reads or resets the
 * counters itself. Owner failures go through OwnerFailed, and session failures go through Failure
 * with their reason.
 */
#include "cli/StatsCommands.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "cli/CtlRoute.h"
#include "cli/CtlSession.h"
#include "cli/DriverBusClient.h"
#include "config/Statistics.h"
#include "session/BusNames.h"

namespace orbeko::ctl {

namespace {

// The derived lines come from the record's helpers and the shared trophy function, not from sums
// made here.
void PrintStatistics(const StatisticsRecord& r) {
  std::printf("left button      %u\n", r.leftPresses);
  std::printf("middle button    %u\n", r.middlePresses);
  std::printf("right button     %u\n", r.rightPresses);
  std::printf("clicks           %u\n", r.Clicks());
  std::printf("wheel forward    %u\n", r.wheelForward);
  std::printf("wheel backward   %u\n", r.wheelBackward);
  std::printf("wheel            %u\n", r.WheelNotches());
  std::printf("pointer travel   %s (x10,000 pixels)\n", TravelText(r.travel).c_str());
  std::printf("trophy level     %d of %d\n", TrophyLevelOf(r), kMaxTrophyLevel);
}

// The running program's counters: they are newer than its last save, and a reset there is not undone by
// its next one.
Result<StatisticsRecord> ReadThroughOwner(DriverBusClient& owner) {
  const auto bytes = owner.GetStatistics();
  if (!bytes) return bytes.error();
  // The bytes are copied raw, so only an exact size match is accepted; any other length fails with
  // a message that names the byte count received.
  if (bytes->size() != sizeof(StatisticsRecord)) {
    return orbeko::Failure{std::string(bus::kOwnerProgram) + " answered with a statistics record of " +
                           std::to_string(bytes->size()) + " bytes"};
  }
  StatisticsRecord record{};
  std::memcpy(&record, bytes->data(), sizeof record);
  return record;
}

}  // namespace

int RunStats(CtlContext& context, const std::vector<std::string>& args) {
  // Only the single argument --reset is accepted; anything else, including --reset followed by
  // more words, is a usage error.
  const bool reset = args.size() == 1 && args[0] == "--reset";
  if (!args.empty() && !reset) return UsageError("stats takes no arguments but --reset");
  std::optional<CtlSession> session;
  // The session is built only when there is no owner, so session-> is reached only on the branches
  // where context.owner is null.
  if (!context.owner) session.emplace(context);
  if (reset) {
    if (context.owner) {
      if (const Status done = context.owner->ResetStatistics(); !done) return OwnerFailed(done.error());
    } else if (const Status done = session->ResetStatistics(); !done) {
      return Failure(done.error().reason);
    }
    std::printf("statistics reset\n");
    return kExitOk;
  }
  const Result<StatisticsRecord> read = context.owner ? ReadThroughOwner(*context.owner) : session->ReadStatistics();
  if (!read) return context.owner ? OwnerFailed(read.error()) : Failure(read.error().reason);
  PrintStatistics(*read);
  return kExitOk;
}

}  // namespace orbeko::ctl
