/*
 * Resolves an https module once and routes every download and SHA-256 through its C interface.
 * DownloadHttps checks the address, fills a request whose callbacks append the body and forward
 * progress, then calls the module's download. DownloadHttpsToFile builds on it: it downloads,
 * optionally checks the digest, then writes the file atomically. Sha256Hex uses the same cached
 * module, so a module that failed to load fails both.
 */
#include "platform/Download.h"

#include <dlfcn.h>

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "platform/AppPaths.h"
#include "platform/FileUtil.h"
#include "platform/HexText.h"
#include "platform/HttpsModule.h"

namespace orbeko {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

struct LoadedModule {
  const OrbekoHttpsModule* module = nullptr;
  std::string error;
};

// Linked in (the tests), the module is used as it is; otherwise it is loaded once from the program
// folder and stays loaded.
const LoadedModule& Module() {
  // Built once on first use; a load failure is cached too, so every later call returns the same
  // error without retrying.
  static const LoadedModule loaded = [] {
    LoadedModule m;
    if (orbeko_https_module) {
      m.module = orbeko_https_module();
      return m;
    }
    const std::string path = ParentFolder(AppPaths::ExecutablePath()) + "/" + kHttpsModuleFile;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      m.error = "the https module cannot be loaded: " + std::string(why ? why : path);
      return m;
    }
    using Entry = const OrbekoHttpsModule* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kHttpsModuleEntry));
    if (!entry || !entry()) {
      m.error = "the https module " + path + " has no " + kHttpsModuleEntry;
      return m;
    }
    m.module = entry();
    return m;
  }();
  return loaded;
}

}  // namespace

bool IsHttpsUrl(const std::string& url) {
  constexpr const char* kScheme = "https://";
  return StartsWithNoCase(url, kScheme) && url.size() > std::strlen(kScheme) && url[std::strlen(kScheme)] != '/';
}

DownloadResult DownloadHttps(const std::string& url, const DownloadOptions& options) {
  DownloadResult result;
  if (!IsHttpsUrl(url)) {
    result.error = "not an https address: " + url;
    return result;
  }
  const LoadedModule& m = Module();
  if (!m.module) {
    result.error = m.error;
    return result;
  }
  // The body grows on this side of the module's C boundary, so it is this runtime's to free.
  struct Sink {
    DownloadResult* result;
    const DownloadOptions* options;
  } sink{&result, &options};
  OrbekoHttpsRequest request{};
  request.url = url.c_str();
  request.maxBytes = options.maxBytes;
  request.timeoutMs = options.timeoutMs;
  request.caFile = options.caFile.c_str();
  request.user = &sink;
  // Exceptions must not cross the C boundary, so an allocation failure becomes 0, which tells the
  // module to stop.
  request.onData = [](void* user, const std::uint8_t* data, std::size_t size) noexcept -> int {
    auto& body = static_cast<Sink*>(user)->result->body;
    try {
      body.insert(body.end(), data, data + size);
      return 1;
    } catch (const std::bad_alloc&) {
      return 0;
    }
  };
  if (options.progress) {
    // Set only when a progress callback is given; a false answer or any exception stops the
    // transfer.
    request.onProgress = [](void* user, std::uint64_t received, std::uint64_t total) noexcept -> int {
      try {
        return static_cast<Sink*>(user)->options->progress(received, total) ? 1 : 0;
      } catch (...) {
        return 0;
      }
    };
  }
  // Zeroed, so a module that reports failure without a message yields an empty error.
  char error[kOrbekoHttpsErrorSize] = {};
  result.ok = m.module->download(&request, error) == 1;
  if (!result.ok) {
    // A partial body is dropped, so a failed result never carries bytes.
    result.body.clear();
    result.error = error;
  }
  return result;
}

DownloadResult DownloadHttpsToFile(const std::string& url, const std::string& path, const DownloadOptions& options,
                                   const std::string& sha256Hex) {
  DownloadResult result = DownloadHttps(url, options);
  if (!result.ok) return result;
  // The comparison is exact, and Sha256Hex is lower-case, so the expected digest must be
  // lower-case too.
  if (!sha256Hex.empty() && Sha256Hex(result.body.data(), result.body.size()) != sha256Hex) {
    result.ok = false;
    result.error = "the download does not match its SHA-256 checksum";
    return result;
  }
  int error = 0;
  // Its result is ignored; a missing folder then shows up as WriteFileAtomic's error.
  CreateDirectories(ParentFolder(path));
  if (!WriteFileAtomic(path, result.body.data(), result.body.size(), &error)) {
    result.ok = false;
    result.error = path + ": " + std::strerror(error);
  }
  return result;
}

std::string Sha256Hex(const std::uint8_t* data, std::size_t size) {
  const LoadedModule& m = Module();
  std::uint8_t digest[kOrbekoSha256Size];
  // Empty when the module is missing or hashing fails.
  if (!m.module || m.module->sha256(data, size, digest) != 1) return {};
  return HexDigits(digest, sizeof digest);
}

}  // namespace orbeko
