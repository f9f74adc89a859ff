#pragma once

#include <cstddef>
#include <cstdint>

// The https side of downloads (libcurl and OpenSSL) is a small library of its own in the program
// folder, loaded on the first download: linked into the programs, its thirty-odd libraries cost
// every start of orbeko-ctl and orbeko-driver about 20 ms and several megabytes, while only a
// firmware check ever needs them.
//
// Its boundary is plain C: orbeko-ctl carries its own C++ runtime (it starts without loading
// libstdc++), so no C++ object, allocation or exception crosses between the program and the module.
extern "C" {

struct OrbekoHttpsRequest {
  const char* url;  // already known to be https (see DownloadHttps for the rules)
  std::size_t maxBytes;
  long timeoutMs;      // the whole transfer, connection included
  const char* caFile;  // trust this CA bundle instead of the system's (null or "": the system's)
  // The body in pieces as it arrives; 0 stops the transfer. Never throws.
  int (*onData)(void* user, const std::uint8_t* data, std::size_t size);
  // Bytes received and the total when known (0 when not); 0 stops the transfer. May be null. Never throws.
  int (*onProgress)(void* user, std::uint64_t received, std::uint64_t total);
  void* user;
};

inline constexpr std::size_t kOrbekoHttpsErrorSize = 512;
inline constexpr std::size_t kOrbekoSha256Size = 32;

struct OrbekoHttpsModule {
  // 1 when the whole body arrived; otherwise 0 and why in `error` (kOrbekoHttpsErrorSize bytes, terminated).
  int (*download)(const OrbekoHttpsRequest* request, char* error);
  // 1 with the digest in `digest` (kOrbekoSha256Size bytes), 0 when it could not be made.
  int (*sha256)(const std::uint8_t* data, std::size_t size, std::uint8_t* digest);
};

// The module's one entry. Weak here: a program that links the module in (the tests) has it, the
// programs load it instead.
const OrbekoHttpsModule* orbeko_https_module() __attribute__((weak));

}  // extern "C"

namespace orbeko {

inline constexpr const char* kHttpsModuleFile = "liborbeko-https.so";
inline constexpr const char* kHttpsModuleEntry = "orbeko_https_module";

}  // namespace orbeko
