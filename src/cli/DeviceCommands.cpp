#include "cli/DeviceCommands.h"

#include <cstdio>

#include "cli/CtlSession.h"
#include "config/FirmwareManifest.h"
#include "config/SupportSettings.h"
#include "device/CUSBDriver.h"
#include "device/DeviceText.h"
#include "platform/Download.h"

namespace orbeko::ctl {

namespace {

// The version commands look once: a script that wants to wait for the mouse can say so itself.
constexpr DriverSession::OpenRetries kOneTry{.attempts = 1, .pauseMs = 0, .pauseAfterLastFailure = false};

// Why `path` cannot be opened both ways, as the backend says it; "" when it opens now.
std::string OpenFailure(HidBackend& backend, const std::string& path) {
  for (const HidAccess access : {HidAccess::kRead, HidAccess::kWrite}) {
    const int handle = backend.Open(path, access);
    if (handle == HidBackend::kInvalidHandle) {
      const std::string reason = backend.lastError();
      return reason.empty() ? "cannot be opened for reading and writing" : reason;
    }
    backend.Close(handle);
  }
  return {};
}

}  // namespace

int RunList(CtlContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("list takes no arguments");
  CtlSession session(context);

  std::vector<HidInterfaceInfo> mice;
  for (auto& info : session.backend().Enumerate()) {
    if (info.vendorId == CUSBDriver::kVendorId && info.productId == CUSBDriver::kProductId) {
      mice.push_back(std::move(info));
    }
  }
  if (mice.empty()) return Failure(NoMouseText());

  // One look: the table shows what stands in the way of each interface.
  const bool opened = session.Open(kOneTry).has_value();
  const std::string openPath = session.device().OpenPath();
  bool beforeOpened = true;  // interfaces ahead of the opened one were tried and failed

  std::printf("%-24s %-9s %-13s %s\n", "PATH", "REPORT ID", "REPORT LENGTH", "NOTE");
  for (const auto& info : mice) {
    const HidChannelMatch match = CUSBDriver::FindVendorChannel(info.reportDescriptor);
    std::string id = "-";
    std::string length = "-";
    std::string note;
    if (info.reportDescriptor.empty()) {
      note = "report descriptor not readable";
    } else if (!match.parsed) {
      note = "invalid report descriptor";
    } else if (!match.found) {
      note = "no vendor channel";
    } else {
      id = std::to_string(match.reportId);
      length = std::to_string(match.reportCount + 1);
      if (match.tooLong) {
        note = "report too long";
      } else if (opened && info.path == openPath) {
        note = "opened";
        beforeOpened = false;
      } else if (beforeOpened) {
        note = OpenFailure(session.backend(), info.path);
        // It opens now: it was gone or busy a moment ago.
        if (note.empty()) note = "cannot be opened for reading and writing";
      }
    }
    std::printf("%-24s %-9s %-13s %s\n", info.path.c_str(), id.c_str(), length.c_str(), note.c_str());
  }
  return opened ? kExitOk : MouseNotOpened(session, false);
}

int RunVersion(CtlContext& context, const std::vector<std::string>& args) {
  if (!args.empty()) return UsageError("version takes no arguments");
  CtlSession session(context);
  if (!session.Open(kOneTry)) return MouseNotOpened(session, true);
  int version = 0;
  const int ok = session.device().GetFirmwareVersion(&version);
  std::printf("%s\n", FormatFirmwareVersion(FirmwareVersionText(ok, version)).c_str());
  return ok ? kExitOk : kExitFailure;
}

int RunFirmware(CtlContext& context, const std::vector<std::string>& args) {
  const bool offline = args.size() == 2 && args[1] == "--offline";
  if (args.empty() || args[0] != "check" || (args.size() == 2 && !offline) || args.size() > 2) {
    return UsageError("firmware takes check [--offline]");
  }
  CtlSession session(context);
  if (!session.Open(kOneTry)) return MouseNotOpened(session, true);
  int version = 0;
  const int ok = session.device().GetFirmwareVersion(&version);
  const std::string text = FirmwareVersionText(ok, version);
  const long mouse = LeadingDecimal(text);
  std::printf("mouse firmware:     %s (%ld)\n", FormatFirmwareVersion(text).c_str(), mouse);

  const std::string& program = context.paths.programFolder;
  const FirmwareFiles files =
      FirmwareFiles::For(program, context.deviceModel, FirmwareDownloadFolder(program, context.paths.dataFolder));
  const FirmwareManifest installed = ReadFirmwareManifest(files.installedManifest);
  std::printf("installed manifest: %ld (%s)\n", installed.current, files.installedManifest.c_str());
  if (mouse < installed.current) {
    std::printf("decision:           update with the installed firmware\n");
    return kExitOk;
  }
  if (offline) {
    std::printf("decision:           latest (installed manifest only)\n");
    return kExitOk;
  }
  if (context.deviceModel == "NULL") {
    return Failure("no device model chosen yet: the online manifest is per model (start orbeko-driver once)");
  }
  const SupportSettings settings = SupportSettings::Load(context.paths);
  const std::string url = FirmwareManifestUrl(settings.firmwareHost, context.deviceModel);
  if (url.empty()) {
    return Failure(std::string("no firmware host in ") + SupportSettings::kFileName);
  }
  DownloadOptions options;
  options.maxBytes = kManifestMaxBytes;
  options.timeoutMs = kManifestTransferMs;
  options.caFile = settings.firmwareCaFile;
  const DownloadResult fetched = DownloadHttpsToFile(url, files.downloadedManifest, options);
  if (!fetched.ok) {
    return Failure(url + ": " + fetched.error);
  }
  const FirmwareManifest online = ReadFirmwareManifest(files.downloadedManifest);
  std::printf("online manifest:    %ld (%s)\n", online.current, url.c_str());
  if (mouse < online.current) {
    std::printf("image:              %s\n", online.newFile.c_str());
    std::printf("decision:           update with the online firmware\n");
  } else {
    std::printf("decision:           latest\n");
  }
  return kExitOk;
}

}  // namespace orbeko::ctl
