/*
 * Reads the firmware update manifest and works out where each firmware file of a device model
 * lives. ReadFirmwareManifest parses the "firmware" section into a FirmwareManifest: the version
 * through LeadingDecimal and the hash in lower case. FirmwareFiles::For builds every path from
 * three roots: the shared FWUpdate folder, the model's own folder (FWUpdate_k42 for the K42, else
 * the shared one) and the folder that downloads go to. FirmwareDownloadFolder picks that download
 * root by whether the program folder can be written.
 */
#include "config/FirmwareManifest.h"

#include <cctype>
#include <climits>

#include <unistd.h>

#include "config/UiText.h"
#include "config/XmlDocument.h"
#include "platform/FileUtil.h"

namespace orbeko {

namespace {

constexpr const char* kSection = "firmware";
constexpr const char* kFlasherName = "ZarivaZO";

// Lower-cases byte by byte, so a manifest hash in upper-case hex compares equal to one computed in
// lower case.
std::string AsciiLowerHex(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

long LeadingDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // Only one sign is taken; "+-5" stops at the second sign and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const int digit = text[i] - '0';
    // A number too long for a version saturates instead of overflowing.
    value = value > (LONG_MAX - digit) / 10 ? LONG_MAX : value * 10 + digit;
  }
  return negative ? -value : value;
}

std::string FirmwareManifestUrl(const std::string& host, const std::string& deviceModel) {
  // An empty result tells the caller that there is no online check to run.
  if (host.empty()) return {};
  return "https://" + host + "/software/" + deviceModel + "/update.xml.";
}

FirmwareManifest ReadFirmwareManifest(const std::string& path) {
  FirmwareManifest manifest;
  XmlDocument document;
  // A file that fails to load leaves every field at its default: version 0 and empty texts.
  if (!document.LoadFile(path)) return manifest;
  manifest.current = LeadingDecimal(LookupText(document, kSection, "current"));
  manifest.newFile = LookupText(document, kSection, "newfile");
  manifest.sha256 = AsciiLowerHex(LookupText(document, kSection, "sha256"));
  return manifest;
}

FirmwareFiles FirmwareFiles::For(const std::string& programFolder, const std::string& deviceModel,
                                 const std::string& downloadFolder) {
  const std::string common = JoinPath(programFolder, "FWUpdate");
  // Fetched files sit under the download folder, falling back to the program folder when none is
  // given, so for all models the downloaded manifest and the image share one FWUpdate tree.
  const std::string fetched = JoinPath(downloadFolder.empty() ? programFolder : downloadFolder, "FWUpdate");
  const std::string own = deviceModel == "K42" ? JoinPath(programFolder, "FWUpdate_k42") : common;
  FirmwareFiles files;
  files.installedManifest = JoinPath(own, "new_version/update.xml");
  files.downloadedManifest = JoinPath(fetched, "new_version/update.xml");
  files.image = JoinPath(fetched, "new_version/OrbekoGameDevice.bin");
  files.flasher = JoinPath(own, kFlasherName);
  // The start-up hand-off always uses the shared FWUpdate tool, even for the K42, while the button
  // path uses the model's own.
  files.startupFlasher = JoinPath(common, kFlasherName);
  return files;
}

std::string FirmwareDownloadFolder(const std::string& programFolder, const std::string& dataFolder) {
  const std::string fwupdate = JoinPath(programFolder, "FWUpdate");
  // The FWUpdate folder is probed when it exists, since that is where files are written; otherwise
  // the program folder itself must be writable for FWUpdate to be created in it.
  const std::string probe = DirectoryExists(fwupdate) ? fwupdate : programFolder;
  return ::access(probe.c_str(), W_OK) == 0 ? programFolder : dataFolder;
}

}  // namespace orbeko
