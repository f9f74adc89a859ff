/*
 * Runs a loopback test server for HTTP or HTTPS. For HTTPS, the constructor builds a TLS context
 * around a fresh self-signed certificate, writes that certificate as PEM, binds a kernel-chosen
 * port and starts the accept thread. AcceptLoop gives each connection its own thread running
 * Handle. Handle reads the request head, records the path, looks up its route under mutex_, waits
 * out any delay and sends one reply. The destructor raises stop_, which ends polling and cuts
 * delays short, and joins every thread before freeing the socket and context.
 */
#include "support/LocalHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace orbeko::test {

namespace {

// Turns any failed setup step into an exception, so a broken server stops the test at
// construction.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("LocalHttpsServer: ") + what);
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is both issuer and subject here, since it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A self-signed certificate for 127.0.0.1, valid from an hour ago for a day.
void MakeCertificate(SSL_CTX* context, const std::string& pemPath) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  Check(key != nullptr, "key");
  X509* cert = X509_new();
  // Version value 2 means X.509 v3, which the extensions below require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert),
                   static_cast<long>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7FFFFFFF));
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
  Check(X509_sign(cert, key, EVP_sha256()) > 0, "signature");
  Check(SSL_CTX_use_certificate(context, cert) == 1 && SSL_CTX_use_PrivateKey(context, key) == 1, "server identity");
  // Only the certificate is written; the key stays in the context.
  FILE* out = std::fopen(pemPath.c_str(), "w");
  Check(out != nullptr, "certificate file");
  PEM_write_X509(out, cert);
  std::fclose(out);
  X509_free(cert);
  EVP_PKEY_free(key);
}

}  // namespace

LocalHttpsServer::LocalHttpsServer(Scheme scheme) {
  // A client that gives up mid-answer (a size cap, a refused certificate) must not end the test.
  std::signal(SIGPIPE, SIG_IGN);
  if (scheme == Scheme::kHttps) {
    caFile_ = dir_ / "ca.pem";
    context_ = SSL_CTX_new(TLS_server_method());
    Check(context_ != nullptr, "TLS context");
    MakeCertificate(context_, caFile_);
  }
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still zero from the value-initialisation, so the kernel picks a free port, read
  // back below.
  Check(::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
  Check(::listen(listenFd_, 16) == 0, "listen");
  socklen_t length = sizeof address;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

LocalHttpsServer::~LocalHttpsServer() {
  stop_ = true;
  // The acceptor is joined first because it is the only thread that appends to connections_.
  acceptor_.join();
  for (std::thread& t : connections_) t.join();
  ::close(listenFd_);
  SSL_CTX_free(context_);
}

void LocalHttpsServer::Serve(const std::string& path, Response response) {
  std::lock_guard lock(mutex_);
  // Replaces any earlier response for the same path; connections read it under the same lock.
  routes_[path] = std::move(response);
}

std::vector<std::string> LocalHttpsServer::requests() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller never reads the vector while handlers append.
  return requests_;
}

void LocalHttpsServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms timeout bounds how long the destructor waits; timeouts and poll errors just loop.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    connections_.emplace_back([this, fd] { Handle(fd); });
  }
}

void LocalHttpsServer::Handle(int fd) {
  SSL* ssl = context_ ? SSL_new(context_) : nullptr;
  if (ssl) SSL_set_fd(ssl, fd);
  const auto receive = [&](char* buffer, int size) {
    return ssl ? SSL_read(ssl, buffer, size) : static_cast<int>(::recv(fd, buffer, static_cast<std::size_t>(size), 0));
  };
  const auto transmit = [&](const std::string& data) {
    if (ssl) {
      SSL_write(ssl, data.data(), static_cast<int>(data.size()));
    } else {
      [[maybe_unused]] const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    }
  };
  // A failed handshake skips straight to cleanup, with nothing recorded.
  if (!ssl || SSL_accept(ssl) == 1) {
    std::string request;
    char buffer[2048];
    // Reads until the blank line ends the head; any body is ignored, and end of stream or an error
    // leaves a partial request.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int n = receive(buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /path HTTP/1.1"
    const std::size_t start = request.find(' ') + 1;
    // For "GET /fw.bin HTTP/1.1", start is 4 and path is "/fw.bin"; with no space at all, start
    // becomes 0 and the whole request is the path.
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Response response{404, "not found", 0, {}};
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(path);
      if (auto it = routes_.find(path); it != routes_.end()) response = it->second;
    }
    // The delay is slept in 10 ms steps so a stopping server does not wait it out, and then sends
    // nothing.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(response.delayMs);
    while (!stop_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string head = "HTTP/1.1 " + std::to_string(response.status) +
                       " X\r\nContent-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n";
    if (!response.location.empty()) head += "Location: " + response.location + "\r\n";
    const std::string reply = head + "\r\n" + response.body;
    if (!stop_) transmit(reply);
    if (ssl) SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  ::close(fd);
}

}  // namespace orbeko::test
