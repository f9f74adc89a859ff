#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orbeko {

// The update manifest (update.xml): section "firmware" with the newest version ("current"), the
// address of its image ("newfile") and, where the server gives it, the image's SHA-256 ("sha256").
struct FirmwareManifest {
  long current = 0;
  std::string newFile;
  std::string sha256;  // lower-case hex, "" when the manifest has none
};

// Limits of the firmware downloads: a manifest is a few lines, an image a few hundred kilobytes.
inline constexpr std::size_t kManifestMaxBytes = std::size_t{64} * 1024;
inline constexpr std::size_t kImageMaxBytes = std::size_t{16} * 1024 * 1024;
inline constexpr long kManifestTransferMs = 30000;
inline constexpr long kImageTransferMs = 5L * 60 * 1000;

// The address of a model's online manifest on `host` ("" when no host is configured). The path keeps
// its trailing full stop, which the maker's server expects.
std::string FirmwareManifestUrl(const std::string& host, const std::string& deviceModel);

// Reads a manifest file; a missing or unreadable file, or a missing key, gives 0 / "". It parses with an
// XML reader of its own, so the online check never shares the language loader's document.
FirmwareManifest ReadFirmwareManifest(const std::string& path);

// The number at the start of a text as the C library reads it: leading blanks, an optional sign, then
// decimal digits; 0 when there are none.
long LeadingDecimal(std::string_view text);

// The firmware files of a model under the program folder. The K42 keeps its installed manifest and its
// flashing tool in FWUpdate_k42; what the online check fetches goes to FWUpdate for every model.
struct FirmwareFiles {
  std::string installedManifest;
  std::string downloadedManifest;
  std::string image;
  std::string flasher;         // the button path
  std::string startupFlasher;  // the firmware-mode hand-off at start-up

  // `downloadFolder` holds FWUpdate/new_version for what is fetched ("": the program folder).
  static FirmwareFiles For(const std::string& programFolder, const std::string& deviceModel,
                           const std::string& downloadFolder = {});
};

// Where fetched firmware files go: the program folder when its FWUpdate folder can be written (a
// build tree, a per-user installation), else the user's data folder, since an installed program
// folder belongs to root.
std::string FirmwareDownloadFolder(const std::string& programFolder, const std::string& dataFolder);

}  // namespace orbeko
