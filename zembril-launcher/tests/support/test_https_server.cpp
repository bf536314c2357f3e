// Loopback cpp-httplib servers run on a thread of their own.
#include "support/test_https_server.h"

#include <chrono>
#include <stdexcept>

namespace zembril::test {

// Runs an httplib server, plain or over TLS, on a thread of its own. The derived classes choose
// the server and the URL scheme, and the base class owns both. Routes and TLS settings go in
// first; start() then binds on the caller's thread, so the port is known or the failure thrown
// there, and hands the accept loop to the new thread. Whether that thread is joinable tells
// start() and the destructor if serving has begun.
LoopbackWebServer::LoopbackWebServer(std::unique_ptr<httplib::Server> server, std::string scheme)
    : server_(std::move(server)), scheme_(std::move(scheme)) {
  if (!server_->is_valid()) throw std::runtime_error("test web server: invalid set-up");
  // Short keep-alive so that stopping never waits long on an idle connection.
  server_->set_keep_alive_timeout(1);
}

LoopbackWebServer::~LoopbackWebServer() {
  if (thread_.joinable()) {
    // The accept loop returns only once the server is stopped, so the join has to come second.
    server_->stop();
    thread_.join();
  }
}

void LoopbackWebServer::on_get(const std::string& pattern, httplib::Server::Handler handler) {
  server_->Get(pattern, std::move(handler));
}

void LoopbackWebServer::start() { start(0); }

void LoopbackWebServer::start(int port) {
  // Assigning to a std::thread that is still joinable would terminate the process.
  if (thread_.joinable()) throw std::logic_error("test web server started twice");
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    // bind_to_port answers yes or no; a refusal becomes -1 so that one check below covers both
    // ways of binding.
    port_ = server_->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (port_ <= 0) throw std::runtime_error("test web server: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() before the listening loop runs would be lost; wait until it runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_->is_running()) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("test web server did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string LoopbackWebServer::base_url() const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackWebServer::url(std::string_view path) const {
  return base_url() + std::string(path);
}

namespace {

std::unique_ptr<httplib::Server> make_tls_server(TestHttpsServer::Certificate certificate) {
  // The first call generates the files, so they exist before the server loads them.
  const TestCertificates& certificates = shared_test_certificates();
  const bool trusted = certificate == TestHttpsServer::Certificate::Trusted;
  const auto& cert = trusted ? certificates.cert_file : certificates.untrusted_cert_file;
  const auto& key = trusted ? certificates.key_file : certificates.untrusted_key_file;
  return std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
}

}  // namespace

TestHttpsServer::TestHttpsServer(Certificate certificate)
    : LoopbackWebServer(make_tls_server(certificate), "https") {}

SSL_CTX* TestHttpsServer::tls_context() {
  // The cast is unchecked; it holds because the constructor passes in the SSLServer from
  // make_tls_server.
  return static_cast<httplib::SSLServer&>(http()).ssl_context();
}

TestHttpServer::TestHttpServer() : LoopbackWebServer(std::make_unique<httplib::Server>(), "http") {}

}  // namespace zembril::test
