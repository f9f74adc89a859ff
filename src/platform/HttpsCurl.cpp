// The https side of downloads: libcurl for the transfer, OpenSSL for the checksum. Built as the
// program folder's liborbeko-https.so and loaded on the first download (see Download.cpp).
#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <mutex>

#include "platform/HttpsModule.h"

namespace orbeko {

namespace {

constexpr long kConnectTimeoutMs = 10000;
constexpr long kMaxRedirects = 5;
constexpr const char* kUserAgent = "orbeko-driver";

struct Transfer {
  const DownloadOptions* options;
  std::vector<std::uint8_t>* body;
  bool tooLarge = false;
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (transfer->body->size() + n > transfer->options->maxBytes) {
    transfer->tooLarge = true;
    return 0;  // anything but n ends the transfer
  }
  transfer->body->insert(transfer->body->end(), data, data + n);
  return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  const auto& progress = transfer->options->progress;
  if (!progress) return 0;
  return progress(static_cast<std::uint64_t>(received), static_cast<std::uint64_t>(total)) ? 0 : 1;
}

void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DownloadResult CurlDownload(const std::string& url, const DownloadOptions& options) {
  DownloadResult result;
  InitialiseCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "libcurl could not start a transfer";
    return result;
  }
  Transfer transfer{&options, &result.body};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // we run on worker threads
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(options.timeoutMs, kConnectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) {
    result.ok = true;
    return result;
  }
  result.body.clear();
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = "larger than " + std::to_string(options.maxBytes) + " bytes";
  } else {
    result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  }
  return result;
}

std::string OpenSslSha256Hex(const std::uint8_t* data, std::size_t size) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0F];
  }
  return text;
}

const HttpsModule kModule{&CurlDownload, &OpenSslSha256Hex};

}  // namespace

}  // namespace orbeko

extern "C" __attribute__((visibility("default"))) const orbeko::HttpsModule* orbeko_https_module() {
  return &orbeko::kModule;
}
