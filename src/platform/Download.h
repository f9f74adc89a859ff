#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orbeko {

// Fetches an https address into memory with libcurl: the certificate and the host name are verified,
// a redirect may only lead to https again, and the transfer has a size cap and a time limit. Only
// https is accepted, so nothing from the network arrives unauthenticated.
struct DownloadOptions {
  std::size_t maxBytes = std::size_t{1024} * 1024;
  long timeoutMs = 30000;  // the whole transfer, connection included
  std::string caFile;      // trust this CA bundle instead of the system's ("": the system's)
  // Called now and then with the bytes received and the total when known (0 when not); false stops
  // the transfer. Runs on the downloading thread.
  std::function<bool(std::uint64_t received, std::uint64_t total)> progress;
};

struct DownloadResult {
  bool ok = false;
  std::vector<std::uint8_t> body;
  std::string error;  // why it failed, for logs and orbeko-ctl
};

DownloadResult DownloadHttps(const std::string& url, const DownloadOptions& options);

// Downloads `url` and writes it to `path` (folders created) through a temporary file that is renamed
// into place only when the whole body arrived and, when `sha256Hex` is given, matched it. The old file
// stays as it was on any failure.
DownloadResult DownloadHttpsToFile(const std::string& url, const std::string& path, const DownloadOptions& options,
                                   const std::string& sha256Hex = {});

// Lower-case hexadecimal SHA-256 of a byte string.
std::string Sha256Hex(const std::uint8_t* data, std::size_t size);

// True for an address this program may fetch: "https://" followed by a host.
bool IsHttpsUrl(const std::string& url);

}  // namespace orbeko
