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

  static SupportSettings Load(const AppPaths& paths);
};

}  // namespace orbeko
