/*
 * Implements the list, version and firmware check commands. Each one either asks the running
 * program through context.owner or opens its own CtlSession with a single open attempt, and words
 * failures the same way on both paths. ReadVersion is shared by version and firmware check;
 * firmware check then compares the mouse's number with the installed manifest and, unless
 * --offline or the installed manifest already settles it, with the per-model manifest downloaded
 * from the host in the support settings.
 */
#include "cli/DeviceCommands.h"

#include <cstdio>
#include <optional>

#include "cli/CtlRoute.h"
#include "cli/CtlSession.h"
#include "cli/DriverBusClient.h"
#include "config/FirmwareManifest.h"
#include "config/SupportSettings.h"
#include "device/CUSBDriver.h"
#include "device/DeviceText.h"
#include "platform/Download.h"

namespace orbeko::ctl {

namespace {

// The version commands look once: a script that wants to wait for the mouse can say so itself.
constexpr DriverSession::OpenRetries kOneTry{.attempts = 1, .pauseMs = 0, .pauseAfterLastFailure = false};

// The header and rows share one format, so columns line up; %-Ns pads but never cuts, so a longer
// value pushes the later columns right.
void PrintInterfaces(const InterfaceTable& table) {
  std::printf("%-24s %-9s %-13s %s\n", "PATH", "REPORT ID", "REPORT LENGTH", "NOTE");
  for (const auto& row : table.rows) {
    std::printf("%-24s %-9s %-13s %s\n", row.path.c_str(), row.reportId.c_str(), row.reportLength.c_str(),
                row.note.c_str());
  }
}

// The owner returns its table even when it has no mouse open: the rows are printed, then the
// no-mouse line, and the exit status is 1.
int ListThroughOwner(DriverBusClient& owner) {
  const Result<InterfaceTable> table = owner.ListInterfaces();
  if (!table) return OwnerFailed(table.error());
  PrintInterfaces(*table);
  return table->opened ? kExitOk : Failure(NoMouseText());
}

// The firmware version as the mouse answers (tens * 10 + units) and whether it did; an exit status when
// the mouse could not be asked.
struct VersionRead {
  // Set only when the mouse could not be asked, after the reason has been printed; the caller
  // returns it unchanged.
  std::optional<int> exit;
  bool answered = false;
  int version = 0;
};

VersionRead ReadVersion(CtlContext& context) {
  VersionRead read;
  // Through the owner, the owner's answer is taken as is, and its errors are printed by
  // OwnerFailed.
  if (context.owner) {
    const Result<FirmwareAnswer> answer = context.owner->GetFirmwareVersion();
    if (!answer) {
      read.exit = OwnerFailed(answer.error());
    } else {
      read.answered = answer->answered;
      read.version = answer->version;
    }
    return read;
  }
  CtlSession session(context);
  if (!session.Open(kOneTry)) {
    // No table was printed on this path, so the link's reason is given.
    read.exit = MouseNotOpened(session, true);
    return read;
  }
  // A zero return from the device means no answer; version then stays 0.
  read.answered = session.device().GetFirmwareVersion(&read.version) != 0;
  return read;
}

}  // namespace

int RunList(CtlContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("list takes no arguments");
  if (context.owner) return ListThroughOwner(*context.owner);
  CtlSession session(context);
  // One look: the table shows what stands in the way of each interface.
  const bool opened = session.Open(kOneTry).has_value();
  InterfaceTable table;
  table.opened = opened;
  for (auto& row : session.Interfaces()) {
    table.rows.push_back(
        {std::move(row.path), std::move(row.reportId), std::move(row.reportLength), std::move(row.note)});
  }
  // No rows means no interface with the mouse's ids was found, so only the no-mouse line is
  // printed.
  if (table.rows.empty()) return Failure(NoMouseText());
  PrintInterfaces(table);
  // The note column already says what stood in the way, so the link's reason is not repeated.
  return opened ? kExitOk : MouseNotOpened(session, false);
}

int RunVersion(CtlContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("version takes no arguments");
  const VersionRead read = ReadVersion(context);
  if (read.exit) return *read.exit;
  std::printf("%s\n", FormatFirmwareVersion(FirmwareVersionText(read.answered, read.version)).c_str());
  // The version line is printed even when the mouse did not answer; the exit status then is 1.
  return read.answered ? kExitOk : kExitFailure;
}

int RunFirmware(CtlContext& context, const std::vector<std::string>& args) {
  // Accepted forms are "check" and "check --offline": "check --online" fails as a two-word form
  // that is not --offline, and "check a b" fails on its length.
  const bool offline = args.size() == 2 && args[1] == "--offline";
  if (args.empty() || args[0] != "check" || (args.size() == 2 && !offline) || args.size() > 2) {
    return UsageError("firmware takes check [--offline]");
  }
  const VersionRead read = ReadVersion(context);
  if (read.exit) return *read.exit;
  const std::string text = FirmwareVersionText(read.answered, read.version);
  // The manifests carry plain numbers, so the mouse's version text is reduced to its leading
  // decimal for the comparisons below.
  const long mouse = LeadingDecimal(text);
  std::printf("mouse firmware:     %s (%ld)\n", FormatFirmwareVersion(text).c_str(), mouse);

  const std::string& program = context.paths.programFolder;
  const FirmwareFiles files =
      FirmwareFiles::For(program, context.deviceModel, FirmwareDownloadFolder(program, context.paths.dataFolder));
  const FirmwareManifest installed = ReadFirmwareManifest(files.installedManifest);
  std::printf("installed manifest: %ld (%s)\n", installed.current, files.installedManifest.c_str());
  // An older mouse is decided on the installed manifest alone: with mouse 12 and installed current
  // 14 no download happens, even without --offline.
  if (mouse < installed.current) {
    std::printf("decision:           update with the installed firmware\n");
    return kExitOk;
  }
  if (offline) {
    std::printf("decision:           latest (installed manifest only)\n");
    return kExitOk;
  }
  // The message below treats this literal model string as no model having been chosen yet.
  if (context.deviceModel == "NULL") {
    return Failure("no device model chosen yet: the online manifest is per model (start orbeko-driver once)");
  }
  const SupportSettings settings = SupportSettings::Load(context.paths);
  const std::string url = FirmwareManifestUrl(settings.firmwareHost, context.deviceModel);
  // An empty URL is how FirmwareManifestUrl reports that no firmware host is configured.
  if (url.empty()) {
    return Failure(std::string("no firmware host in ") + SupportSettings::kFileName);
  }
  // The download is bounded in size and time, and the server is checked against the CA file named
  // in the support settings.
  DownloadOptions options;
  options.maxBytes = kManifestMaxBytes;
  options.timeoutMs = kManifestTransferMs;
  options.caFile = settings.firmwareCaFile;
  // The manifest is written to the download folder and read back from that file, not from memory.
  const DownloadResult fetched = DownloadHttpsToFile(url, files.downloadedManifest, options);
  if (!fetched.ok) {
    return Failure(url + ": " + fetched.error);
  }
  const FirmwareManifest online = ReadFirmwareManifest(files.downloadedManifest);
  std::printf("online manifest:    %ld (%s)\n", online.current, url.c_str());
  // A mouse version equal to or above the online manifest's current number is reported as latest.
  if (mouse < online.current) {
    std::printf("image:              %s\n", online.newFile.c_str());
    std::printf("decision:           update with the online firmware\n");
  } else {
    std::printf("decision:           latest\n");
  }
  return kExitOk;
}

}  // namespace orbeko::ctl
