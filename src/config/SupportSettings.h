#pragma once

#include <string>

namespace orbeko {

struct AppPaths;

// The addresses the program uses: the maker's web site and the host of the firmware manifest. Read
// from orbeko.ini in the program folder; the same file in the data folder overrides them per user.
struct SupportSettings {
  static constexpr const char* kFileName = "orbeko.ini";

  std::string webSite;
  std::string firmwareHost;
  // A CA bundle the firmware downloads trust instead of the system's: only from the environment
  // (ORBEKO_FIRMWARE_CA_FILE), for tests against a local server, never from a settings file.
  std::string firmwareCaFile;

  static SupportSettings Load(const AppPaths& paths);
};

}  // namespace orbeko
