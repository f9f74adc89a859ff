#pragma once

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

  static FirmwareFiles For(const std::string& programFolder, const std::string& deviceModel);
};

}  // namespace orbeko
