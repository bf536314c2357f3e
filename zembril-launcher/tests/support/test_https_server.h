// Loopback web servers for tests: cpp-httplib over TLS (or plain HTTP) on 127.0.0.1 with an
// ephemeral port, served from their own thread until the server object goes.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "support/test_ca.h"

namespace zembril::test {

class LoopbackWebServer {
 public:
  virtual ~LoopbackWebServer();
  LoopbackWebServer(const LoopbackWebServer&) = delete;
  LoopbackWebServer& operator=(const LoopbackWebServer&) = delete;

  // Routes are registered before start(); the full httplib server is there for the rest.
  httplib::Server& http() { return *server_; }
  void on_get(const std::string& pattern, httplib::Server::Handler handler);

  // Binds 127.0.0.1 on a free port and returns once the server accepts connections.
  void start();
  // The same on a given port (a demo or end-to-end build has its server address built in).
  void start(int port);

  int port() const { return port_; }
  // "https://127.0.0.1:PORT" (or http://), no trailing "/".
  std::string base_url() const;
  // base_url() followed by path, which starts with "/".
  std::string url(std::string_view path) const;

 protected:
  LoopbackWebServer(std::unique_ptr<httplib::Server> server, std::string scheme);

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
};

class TestHttpsServer : public LoopbackWebServer {
 public:
  enum class Certificate { Trusted, Untrusted };
  // Serves the server certificate of shared_test_certificates(): by default the one signed
  // by the CA that tests trust.
  explicit TestHttpsServer(Certificate certificate = Certificate::Trusted);

  // The server's TLS context, for a test that watches the handshake (set up before start()).
  SSL_CTX* tls_context();
};

class TestHttpServer : public LoopbackWebServer {
 public:
  TestHttpServer();
};

}  // namespace zembril::test
