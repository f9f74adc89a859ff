// The https side of downloads: libcurl for the transfer, OpenSSL for the checksum. Built as the
// program folder's liborbeko-https.so and loaded on the first download (see Download.cpp).
#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/HttpsModule.h"

namespace orbeko {

namespace {

constexpr long kConnectTimeoutMs = 10000;
constexpr long kMaxRedirects = 5;
constexpr const char* kUserAgent = "orbeko-driver";

// State of one download, shared by OnData and OnProgress through curl's user pointer. It lives on
// CurlDownload's stack for the transfer.
struct Transfer {
  const OrbekoHttpsRequest* request;
  std::size_t received = 0;
  bool tooLarge = false;
  bool stopped = false;  // the program's side said no more
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // The running count enforces maxBytes whatever length the server announced: with maxBytes 1000
  // and 900 received, a 200-byte piece sets tooLarge and ends the transfer.
  if (transfer->received + n > transfer->request->maxBytes) {
    transfer->tooLarge = true;
    return 0;  // anything but n ends the transfer
  }
  transfer->received += n;
  // A refusal from onData is recorded so the error text can tell it apart from curl's own
  // failures.
  if (!transfer->request->onData(transfer->request->user, reinterpret_cast<const std::uint8_t*>(data), n)) {
    transfer->stopped = true;
    return 0;
  }
  return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  const OrbekoHttpsRequest& request = *transfer->request;
  if (!request.onProgress) return 0;
  // curl aborts on a nonzero return, so the callback's 0, meaning stop, becomes 1.
  return request.onProgress(request.user, static_cast<std::uint64_t>(received), static_cast<std::uint64_t>(total)) ? 0
                                                                                                                   : 1;
}

void InitialiseCurlOnce() {
  static std::once_flag once;
  // curl_global_init runs once per process, whichever thread starts the first download.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SetError(char* error, const char* text) {
  std::snprintf(error, kOrbekoHttpsErrorSize, "%s", text);
}

int CurlDownload(const OrbekoHttpsRequest* request, char* error) {
  InitialiseCurlOnce();
  CURL* curl = curl_easy_init();
  if (!curl) {
    SetError(error, "libcurl could not start a transfer");
    return 0;
  }
  Transfer transfer{request};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request->url);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  // Only https is allowed, for the URL and for every redirect.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // A null or empty caFile leaves curl's default CA store in place.
  if (request->caFile && *request->caFile) curl_easy_setopt(curl, CURLOPT_CAINFO, request->caFile);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // we run on worker threads
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request->timeoutMs);
  // The connect limit never exceeds the whole limit: 5000 ms overall gives 5000 for connecting,
  // and 60000 gives 10000.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(request->timeoutMs, kConnectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request->maxBytes));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code == CURLE_OK) return 1;
  // The size case comes first because OnData's refusal also makes curl_easy_perform fail. Then
  // comes a stop from onData, then curl's own text, using the detailed buffer when it was filled.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    std::snprintf(error, kOrbekoHttpsErrorSize, "larger than %zu bytes", request->maxBytes);
  } else if (transfer.stopped) {
    SetError(error, "out of memory for the download");
  } else {
    SetError(error, errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
  }
  return 0;
}

int OpenSslSha256(const std::uint8_t* data, std::size_t size, std::uint8_t* digest) {
  unsigned int length = 0;
  // Succeeds only when OpenSSL reports success and wrote exactly kOrbekoSha256Size bytes.
  return EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) == 1 && length == kOrbekoSha256Size;
}

const OrbekoHttpsModule kModule{&CurlDownload, &OpenSslSha256};

}  // namespace

}  // namespace orbeko

// Exported by name so it can be looked up after the library is loaded. The returned table is
// static and outlives every call.
extern "C" __attribute__((visibility("default"))) const OrbekoHttpsModule* orbeko_https_module() {
  return &orbeko::kModule;
}
