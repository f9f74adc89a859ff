#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Download.h"

namespace orbeko {

// The https side of downloads (libcurl and OpenSSL) is a small library of its own in the program
// folder, loaded on the first download: linked into the programs, its thirty-odd libraries cost
// every start of orbeko-ctl and orbeko-driver about 20 ms and several megabytes, while only a
// firmware check ever needs them.
struct HttpsModule {
  // Fetches an address already known to be https (see DownloadHttps for the rules).
  DownloadResult (*download)(const std::string& url, const DownloadOptions& options);
  std::string (*sha256Hex)(const std::uint8_t* data, std::size_t size);
};

inline constexpr const char* kHttpsModuleFile = "liborbeko-https.so";
inline constexpr const char* kHttpsModuleEntry = "orbeko_https_module";

}  // namespace orbeko

// The module's one entry. Weak here: a program that links the module in (the tests) has it, the
// programs load it instead.
extern "C" const orbeko::HttpsModule* orbeko_https_module() __attribute__((weak));
