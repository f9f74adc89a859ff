#pragma once

// An https server on 127.0.0.1 for the firmware download tests: a fresh self-signed certificate per
// server (its file is the CA bundle the client is told to trust), routes by path with an optional
// delay, and a record of the paths asked for. No outside network is touched. Made with kPlainHttp it
// answers the same routes without TLS, so a test can offer the client a plain-http target that works.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace orbeko::test {

class LocalHttpsServer {
 public:
  struct Response {
    int status = 200;
    std::string body;
    int delayMs = 0;       // wait this long before answering
    std::string location;  // a redirect target (status 3xx)
  };

  enum class Scheme { kHttps, kPlainHttp };

  explicit LocalHttpsServer(Scheme scheme = Scheme::kHttps);
  ~LocalHttpsServer();
  LocalHttpsServer(const LocalHttpsServer&) = delete;
  LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

  void Serve(const std::string& path, Response response);
  // "127.0.0.1:PORT", the host part of the addresses.
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return (context_ ? "https://" : "http://") + host() + path; }
  // The PEM file of the certificate, to trust as the only CA ("" for plain http).
  const std::string& caFile() const { return caFile_; }
  std::vector<std::string> requests() const;

 private:
  void AcceptLoop();
  void Handle(int fd);

  TempDir dir_;
  std::string caFile_;
  SSL_CTX* context_ = nullptr;  // null for plain http
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Response> routes_;
  std::vector<std::string> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace orbeko::test
