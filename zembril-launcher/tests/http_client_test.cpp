// The HTTPS client against real loopback servers: verification, statuses, redirects, gzip,
// streaming, proxies, time-outs and the UTF-8 rule of text bodies.
#include "platform/http_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/http_body_text.h"
#include "support/env_override.h"
#include "support/forked_child.h"
#include "support/gzip.h"
#include "support/peak_memory.h"
#include "support/stall_server.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"
#include "support/test_https_server.h"

namespace zembril {
namespace {

using namespace std::chrono_literals;
using test::StallServer;
using test::TestHttpsServer;

// Tests run against servers on the loopback address. The two option sets differ only in their time
// limits: trusting_test_ca is for requests that should be answered, short_limits for tests that
// may have to sit out a time-out.
class HttpClientTest : public ::testing::Test {
 protected:
  // Google Test builds a new fixture for each test, so this runs before every one of them. A proxy
  // set in the environment of the machine would otherwise take the requests meant for the loopback
  // servers.
  HttpClientTest() { test::unset_proxy_variables(env_); }

  static HttpOptions trusting_test_ca() {
    HttpOptions options;
    options.extra_ca_file = test::shared_test_certificates().ca_file.string();
    options.connect_timeout = 2s;
    options.stall_timeout = 2s;
    return options;
  }

  static HttpOptions short_limits() {
    HttpOptions options = trusting_test_ca();
    options.connect_timeout = 300ms;
    options.stall_timeout = 300ms;
    return options;
  }

  // A member rather than a local of the constructor, so that the changed environment lasts through
  // the whole test body.
  test::EnvOverride env_;
};

TEST_F(HttpClientTest, GetsTextWithItsOwnUserAgentAndGzipOffered) {
  TestHttpsServer server;
  std::string user_agent, accept_encoding;
  server.on_get("/hello", [&](const httplib::Request& request, httplib::Response& response) {
    // The handler writes into the test's locals by reference. They are read only after
    // http_get_text has returned with the response, so after the handler has filled them.
    user_agent = request.get_header_value("User-Agent");
    accept_encoding = request.get_header_value("Accept-Encoding");
    response.set_content("bonjour é", "application/json");
  });
  server.start();
  auto text = http_get_text(server.url("/hello"), trusting_test_ca());
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(*text, "bonjour é");
  // The version is written out here, so a change of the user agent has to be made in this line
  // too.
  EXPECT_EQ(user_agent, "zembril-launcher/1.0.1");
  EXPECT_NE(accept_encoding.find("gzip"), std::string::npos);
}

TEST_F(HttpClientTest, RefusesServerSignedByUntrustedCa) {
  TestHttpsServer server(TestHttpsServer::Certificate::Untrusted);
  server.on_get("/", [](const auto&, auto& response) { response.set_content("x", "text/plain"); });
  server.start();
  EXPECT_FALSE(http_get_text(server.url("/"), trusting_test_ca()).has_value());
  // Without the extra CA only the system roots count, which know no test CA at all.
  TestHttpsServer trusted;
  trusted.on_get("/", [](const auto&, auto& response) { response.set_content("x", "text/plain"); });
  trusted.start();
  HttpOptions system_only = trusting_test_ca();
  system_only.extra_ca_file.clear();
  EXPECT_FALSE(http_get_text(trusted.url("/"), system_only).has_value());
  // The same server answers once the extra CA is given, which shows that the refusal above came
  // from trust and not from a server that was down.
  EXPECT_TRUE(http_get_text(trusted.url("/"), trusting_test_ca()).has_value());
}

TEST_F(HttpClientTest, StatusesFrom400To599FailWithTheStatusInTheText) {
  TestHttpsServer server;
  server.on_get(R"(/status/(\d+))",
                [](const httplib::Request& request, httplib::Response& response) {
                  // The wanted status is part of the path, so one route serves every case:
                  // /status/404 answers 404.
                  response.status = std::stoi(request.matches[1]);
                  response.set_content("page", "text/plain");
                });
  server.start();
  struct Case {
    int status;
    bool ok;
  };
  // 399 and 400 are the two sides of the border between success and failure, and 599 is the last
  // status of the failing range.
  for (const Case& c : {Case{200, true}, Case{204, true}, Case{399, true}, Case{400, false},
                        Case{404, false}, Case{500, false}, Case{599, false}}) {
    SCOPED_TRACE(c.status);
    // The stream is opened directly because a successful one tells its status, which http_get_text
    // does not give back.
    auto stream =
        HttpStream::open(server.url("/status/" + std::to_string(c.status)), trusting_test_ca());
    EXPECT_EQ(stream.has_value(), c.ok);
    if (stream) {
      EXPECT_EQ(stream->status(), c.status);
    } else {
      EXPECT_NE(stream.error().find(std::to_string(c.status)), std::string::npos);
    }
  }
}

TEST_F(HttpClientTest, FollowsTenRedirectsButNotEleven) {
  TestHttpsServer server;
  server.on_get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    // The number in the path is the count of redirects still to come: /hop/2 leads to /hop/1, then
    // to /hop/0, which answers. So /hop/10 needs exactly ten redirects and /hop/11 one more than
    // the client follows.
    const int left = std::stoi(request.matches[1]);
    if (left == 0)
      response.set_content("arrived", "text/plain");
    else
      response.set_redirect("/hop/" + std::to_string(left - 1));
  });
  server.start();
  auto ten = http_get_text(server.url("/hop/10"), trusting_test_ca());
  ASSERT_TRUE(ten.has_value()) << ten.error();
  EXPECT_EQ(*ten, "arrived");
  EXPECT_FALSE(http_get_text(server.url("/hop/11"), trusting_test_ca()).has_value());
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreFetched) {
  TestHttpsServer server;
  server.on_get("/to-file",
                [](const auto&, auto& response) { response.set_redirect("file:///etc/hostname"); });
  server.start();
  // The file address is tried both as the target of a redirect and as the first address, since a
  // client could check one and forget the other. /etc/hostname exists on most Linux systems, so a
  // client that did read files would get a text and fail the test.
  for (const std::string& url : {server.url("/to-file"), std::string("file:///etc/hostname"),
                                 std::string("ftp://127.0.0.1/")}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(http_get_text(url, trusting_test_ca()).has_value());
  }
}

TEST_F(HttpClientTest, DecodesGzipAndFailsOnCorruptGzip) {
  TestHttpsServer server;
  const std::string text(100000, 'z');
  server.on_get("/gz", [&](const auto&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    response.set_content(test::gzip_compress(text), "application/octet-stream");
  });
  server.on_get("/bad-gz", [](const auto&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    // The header promises gzip but the body is plain text. The client must report the failure and
    // not hand over the raw bytes.
    response.set_content("this is not gzip at all", "application/octet-stream");
  });
  server.start();
  auto decoded = http_get_text(server.url("/gz"), trusting_test_ca());
  ASSERT_TRUE(decoded.has_value()) << decoded.error();
  EXPECT_EQ(*decoded, text);
  EXPECT_FALSE(http_get_text(server.url("/bad-gz"), trusting_test_ca()).has_value());
}

TEST_F(HttpClientTest, TextLimitCountsDecodedBytes) {
  TestHttpsServer server;
  server.on_get(R"(/size/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    const std::string body(std::stoul(request.matches[1]), 'a');
    response.set_header("Content-Encoding", "gzip");
    response.set_content(test::gzip_compress(body), "application/octet-stream");
  });
  server.start();
  // 10485760 is 10 * 1024 * 1024, the limit itself, and must still pass; one byte more must fail.
  // A run of 'a' shrinks to a small fraction of that under gzip, so a limit that counted bytes on
  // the wire would let both through.
  auto at_limit = http_get_text(server.url("/size/10485760"), trusting_test_ca());
  ASSERT_TRUE(at_limit.has_value()) << at_limit.error();
  EXPECT_EQ(at_limit->size(), HTTP_TEXT_LIMIT);
  EXPECT_FALSE(http_get_text(server.url("/size/10485761"), trusting_test_ca()).has_value());
}

TEST_F(HttpClientTest, InvalidUtf8IsRepairedOnlyForTextContentTypes) {
  TestHttpsServer server;
  server.on_get(R"(/as/(.+))", [](const httplib::Request& request, httplib::Response& response) {
    // The literal is split after \xff because a hexadecimal escape takes every hexadecimal digit
    // that follows, and 'b' is one: "\xffb" would be a single escape too large for a char.
    response.set_content(
        "a\xff"
        "b",
        std::string(request.matches[1]).c_str());
  });
  server.start();
  struct Case {
    const char* path;
    std::optional<std::string> text;
  };
  // The upper-case TEXT/html shows that the type is compared without regard to case. The other two
  // types must fail as a whole: a silently changed byte in JSON or binary data would be worse than
  // an error.
  for (const Case& c : {Case{"/as/text/plain", "a?b"}, Case{"/as/TEXT/html", "a?b"},
                        Case{"/as/application/json", std::nullopt},
                        Case{"/as/application/octet-stream", std::nullopt}}) {
    SCOPED_TRACE(c.path);
    auto text = http_get_text(server.url(c.path), trusting_test_ca());
    EXPECT_EQ(text.has_value(), c.text.has_value());
    // Both are checked because a mismatch has only been reported by the EXPECT above, which does
    // not stop the test; reading an empty optional here would be undefined.
    if (text && c.text) {
      EXPECT_EQ(*text, *c.text);
    }
  }
}

TEST_F(HttpClientTest, StreamDeliversEveryByteThroughSmallReads) {
  TestHttpsServer server;
  std::string body;
  // The letters repeat every 26 bytes, while the reads below ask for up to 1000, which leaves a
  // remainder of 12. Full chunks that changed places would therefore not look alike.
  for (int i = 0; i < 300000; ++i) body.push_back(static_cast<char>('a' + i % 26));
  struct Case {
    const char* encoding;  // empty: none
    std::string wire;      // the body as sent
  };
  // The last case is compressed twice, and its header lists both layers, so the client has to undo
  // one after the other.
  const Case cases[] = {
      {"", body},
      {"gzip", test::gzip_compress(body)},
      {"gzip, gzip", test::gzip_compress(test::gzip_compress(body))},
  };
  server.on_get(R"(/big/(\d))", [&](const httplib::Request& request, auto& response) {
    // The path carries the index into `cases`, so /big/2 serves the doubly compressed body. The
    // route matches a single digit, which leaves room for ten cases at most.
    const Case& c = cases[std::stoi(request.matches[1])];
    if (*c.encoding != '\0') response.set_header("Content-Encoding", c.encoding);
    response.set_content(c.wire, "application/octet-stream");
  });
  server.start();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].encoding);
    auto stream = HttpStream::open(server.url("/big/" + std::to_string(i)), trusting_test_ca());
    ASSERT_TRUE(stream.has_value()) << stream.error();
    std::string got;
    char buffer[1000];
    for (;;) {
      auto n = stream->read(buffer);
      ASSERT_TRUE(n.has_value()) << n.error();
      // A count of 0 marks the end of the body, while a failure comes as an error. A read may give
      // fewer bytes than the buffer holds, so only the first *n bytes are kept.
      if (*n == 0) break;
      got.append(buffer, *n);
    }
    EXPECT_EQ(got, body);
    // Reading past the end must go on giving 0. The 99 stands in for an error, so that a failed
    // read cannot pass for the end.
    EXPECT_EQ(stream->read(buffer).value_or(99), 0u);
  }
}

TEST_F(HttpClientTest, SilentServersAreGivenUpAfterTheShortLimits) {
  // The head announces 100 bytes but only the five of "first" follow, so the client is left
  // waiting for 95 that never come.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst";
  struct Case {
    const char* name;
    std::string response;
    bool https;  // TLS handshake never answered: the connect limit applies
    bool opens;  // the head arrives, the body stalls
  };
  for (const Case& c :
       {Case{"nothing after the request", "", false, false},
        Case{"no TLS handshake", "", true, false}, Case{"body stops", head, false, true}}) {
    SCOPED_TRACE(c.name);
    StallServer server(c.response);
    std::string url = server.url("/versions.json");
    // An https address that points at the same server, which speaks no TLS: the TCP connection is
    // made, but the client's first handshake message gets no answer.
    if (c.https) url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    // The clock starts before the open, because in the first two cases the whole wait takes place
    // inside it.
    const auto start = std::chrono::steady_clock::now();
    auto stream = HttpStream::open(url, short_limits());
    EXPECT_EQ(stream.has_value(), c.opens);
    if (stream) {
      char buffer[64];
      auto first = stream->read(buffer);
      ASSERT_TRUE(first.has_value());
      // What came before the stall must still be delivered; only the read after it fails.
      EXPECT_EQ(std::string(buffer, *first), "first");
      EXPECT_FALSE(stream->read(buffer).has_value());
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The limits are 300 ms. The lower bound sits a little under that to allow for timer rounding,
    // and shows that the client really waited and did not fail at once for another reason. The
    // upper bound leaves room for a slow machine.
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 3s);
  }
}

TEST_F(HttpClientTest, ConnectionCutInTheBodyFailsTheRead) {
  // "only ten b" is exactly ten bytes of the announced 100. The early close must not be taken for
  // the normal end of the body, or a partial download would look complete.
  StallServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b",
                     StallServer::Then::Close);
  auto stream = HttpStream::open(server.url("/"), short_limits());
  ASSERT_TRUE(stream.has_value()) << stream.error();
  char buffer[256];
  std::size_t total = 0;
  // Declared outside the loop because the checks below need the last result: the loop stops both
  // at an error and at a count of 0, and only the error is right here.
  std::expected<std::size_t, std::string> n;
  while ((n = stream->read(buffer)) && *n > 0) total += *n;
  EXPECT_FALSE(n.has_value());
  EXPECT_EQ(total, 10u);
}

TEST_F(HttpClientTest, ProxyIsChosenFromTheEnvironmentInOrder) {
  // All three servers give this same answer, so the text alone cannot show which one was used; the
  // connection counts below do.
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> proxies;  // variable, which server (0 = target)
    const char* no_proxy_variable;                     // set to "127.0.0.1" when given
    int expected;                                      // the server that must see the request
    std::vector<std::pair<const char*, const char*>> unusable = {};  // variable, value
  };
  // Taken together the cases fix the order: the ALL_PROXY pair comes first, then the HTTPS_PROXY
  // pair, then the HTTP_PROXY pair, in either case of letters, even though the address fetched is
  // plain http. A value that cannot be used is skipped as if it were not set, and when none is
  // left the client connects directly.
  const std::vector<Case> cases = {
      {"none: direct", {}, nullptr, 0},
      {"http_proxy", {{"http_proxy", 1}}, nullptr, 1},
      {"HTTP_PROXY is honoured", {{"HTTP_PROXY", 1}}, nullptr, 1},
      {"ALL_PROXY wins over http_proxy", {{"ALL_PROXY", 1}, {"http_proxy", 2}}, nullptr, 1},
      {"all_proxy wins over HTTPS_PROXY", {{"all_proxy", 2}, {"HTTPS_PROXY", 1}}, nullptr, 2},
      {"https_proxy also serves http", {{"https_proxy", 1}, {"HTTP_PROXY", 2}}, nullptr, 1},
      {"NO_PROXY names the host", {{"ALL_PROXY", 1}}, "NO_PROXY", 0},
      {"no_proxy names the host", {{"http_proxy", 1}}, "no_proxy", 0},
      {"an unusable ALL_PROXY passes on to the next",
       {{"http_proxy", 1}},
       nullptr,
       1,
       {{"ALL_PROXY", ":::bad"}}},
      {"an unusable ALL_PROXY alone: direct", {}, nullptr, 0, {{"ALL_PROXY", ":::bad"}}},
      {"a scheme the client cannot speak passes on",
       {{"HTTPS_PROXY", 2}},
       nullptr,
       2,
       {{"all_proxy", "ftp://127.0.0.1:21"}, {"ALL_PROXY", "gopher://127.0.0.1"}}},
      {"no host passes on",
       {{"HTTP_PROXY", 1}},
       nullptr,
       1,
       {{"https_proxy", "http://"}, {"HTTPS_PROXY", "http://:8080"}}},
      {"a bad port passes on", {}, nullptr, 0, {{"http_proxy", "127.0.0.1:99999"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One override per case, undone at the end of the round, so that no variable leaks into the
    // next case. It works on top of the fixture's, which has already cleared the proxy variables.
    test::EnvOverride env;
    // New servers for each case, so that their connection counts start from zero.
    StallServer target(answer), first_proxy(answer), second_proxy(answer);
    const StallServer* servers[] = {&target, &first_proxy, &second_proxy};
    for (const auto& [variable, which] : c.proxies) env.set(variable, servers[which]->base_url());
    for (const auto& [variable, value] : c.unusable) env.set(variable, value);
    if (c.no_proxy_variable != nullptr) env.set(c.no_proxy_variable, "127.0.0.1");
    auto text = http_get_text(target.url("/list"), short_limits());
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_EQ(*text, "ok");
    // Checks all three servers: the expected one must have been reached and the other two must not
    // have been, not even by an attempt that was given up.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(servers[i]->connections() > 0, i == c.expected) << i;
    if (c.expected != 0) {
      // A request sent through an HTTP proxy carries the full address in its first line, where a
      // direct one carries only the path.
      EXPECT_TRUE(servers[c.expected]->received().starts_with("GET " + target.url("/list")));
    }
  }
}

TEST_F(HttpClientTest, NeverFollowsARedirectFromHttpsToPlainHttp) {
  TestHttpsServer secure;
  test::TestHttpServer plain;
  // Guards plain_list_requests, which the plain server's handler changes while it serves a request
  // and the test reads and resets.
  std::mutex mutex;
  int plain_list_requests = 0;
  const auto answer = [](const auto&, httplib::Response& response) {
    response.set_content("ok", "text/plain");
  };
  secure.on_get("/list", answer);
  secure.on_get("/to-plain", [&](const auto&, httplib::Response& response) {
    response.set_redirect(plain.url("/list"));
  });
  plain.on_get("/list", [&](const auto& request, httplib::Response& response) {
    std::lock_guard lock(mutex);
    ++plain_list_requests;
    answer(request, response);
  });
  plain.on_get("/to-secure", [&](const auto&, httplib::Response& response) {
    response.set_redirect(secure.url("/list"));
  });
  // The chain is plain to secure to plain: /to-secure-to-plain leads to the secure /to-plain,
  // which leads to the plain /list. The last step must be refused although the first address was
  // plain HTTP, so the rule has to look at each step and not only at the starting address.
  plain.on_get("/to-secure-to-plain", [&](const auto&, httplib::Response& response) {
    response.set_redirect(secure.url("/to-plain"));
  });
  plain.on_get("/to-plain",
               [](const auto&, httplib::Response& response) { response.set_redirect("/list"); });
  secure.start();
  plain.start();
  struct Case {
    const char* name;
    std::string url;
    bool followed;
  };
  const Case cases[] = {
      {"HTTPS to HTTP", secure.url("/to-plain"), false},
      {"HTTP to HTTPS to HTTP", plain.url("/to-secure-to-plain"), false},
      {"HTTP to HTTPS", plain.url("/to-secure"), true},
      {"HTTP to HTTP (a test build's plain base address)", plain.url("/to-plain"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The lock is held for the reset alone. Were it still held during the request, the handler
      // of /list would wait for it and the request could not finish.
      std::lock_guard lock(mutex);
      plain_list_requests = 0;
    }
    auto text = http_get_text(c.url, trusting_test_ca());
    EXPECT_EQ(text.has_value(), c.followed) << (text ? *text : text.error());
    if (!text) {
      // The error has to name HTTPS, which tells this refusal apart from a failed connection or a
      // bad certificate.
      EXPECT_NE(text.error().find("HTTPS"), std::string::npos) << text.error();
      std::lock_guard lock(mutex);
      EXPECT_EQ(plain_list_requests, 0) << "no request may go out over plain HTTP";
    }
  }
}

// What clients offered in their TLS ClientHello, recorded by the server's hello callback.
class ClientHelloLog {
 public:
  // OpenSSL keeps the address of this object and passes it to each call of record, so the object
  // must stay in place for as long as the server takes handshakes.
  explicit ClientHelloLog(SSL_CTX* context) {
    SSL_CTX_set_client_hello_cb(context, &ClientHelloLog::record, this);
  }
  std::vector<std::string> alpn() const {
    std::lock_guard lock(mutex_);
    return alpn_;
  }
  std::vector<int> versions() const {
    std::lock_guard lock(mutex_);
    return versions_;
  }

 private:
  // OpenSSL takes a plain function, hence the static method that gets its object back through the
  // last argument. It empties both lists first, so they describe the latest ClientHello only, and
  // an extension that was not sent leaves its list empty.
  static int record(SSL* ssl, int*, void* self_pointer) {
    auto* self = static_cast<ClientHelloLog*>(self_pointer);
    std::lock_guard lock(self->mutex_);
    self->alpn_.clear();
    self->versions_.clear();
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    // ALPN: a 2-byte list length, then names each behind a 1-byte length.
    if (SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_application_layer_protocol_negotiation, &data,
                                  &size) == 1) {
      // For a client that offers only "http/1.1" the data is 00 09 08 followed by the eight
      // letters, 11 bytes in all. i starts at 2, where the length 8 stands, the name is taken from
      // 3, and i moves on by 1 + 8 to 11, which ends the loop.
      for (std::size_t i = 2; i < size; i += 1 + data[i])
        self->alpn_.emplace_back(reinterpret_cast<const char*>(data + i + 1), data[i]);
    }
    // Supported versions: a 1-byte list length, then 2-byte versions.
    if (SSL_client_hello_get0_ext(ssl, TLSEXT_TYPE_supported_versions, &data, &size) == 1) {
      // With the data 04 03 04 03 03, i = 1 gives 0x0304 (TLS 1.3) and i = 3 gives 0x0303 (TLS
      // 1.2). The test on i + 1 keeps a stray last byte from being read as half a version.
      for (std::size_t i = 1; i + 1 < size; i += 2)
        self->versions_.push_back(data[i] << 8 | data[i + 1]);
    }
    // Lets the handshake go on as usual; the callback only watches.
    return SSL_CLIENT_HELLO_SUCCESS;
  }

  // Mutable so that the const getters can lock it. They return copies, so the caller never holds a
  // list that a later handshake changes.
  mutable std::mutex mutex_;
  std::vector<std::string> alpn_;
  std::vector<int> versions_;
};

TEST_F(HttpClientTest, OffersOnlyHttp11OverTls12OrLater) {
  TestHttpsServer server;
  // Set up before the server starts, so that the callback is in place for the first handshake.
  const ClientHelloLog hello(server.tls_context());
  server.on_get("/", [](const auto&, auto& response) { response.set_content("x", "text/plain"); });
  server.start();
  auto text = http_get_text(server.url("/"), trusting_test_ca());
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(hello.alpn(), std::vector<std::string>{"http/1.1"});
  const std::vector<int> versions = hello.versions();
  // Without this an empty list would let the loop below pass without checking a single version.
  EXPECT_FALSE(versions.empty());
  for (int version : versions) EXPECT_GE(version, TLS1_2_VERSION) << std::hex << version;
}

TEST_F(HttpClientTest, ConnectionSocketsAreCloseOnExec) {
  // The body is never completed, so the connection is still open while the test looks through the
  // process's descriptors.
  StallServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
  auto stream = HttpStream::open(server.url("/"), short_limits());
  ASSERT_TRUE(stream.has_value()) << stream.error();
  int sockets = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // getpeername fails for files and listening sockets, which are passed over. The server runs in
    // this same process, but the peer of its accepted socket has the client's port, so comparing
    // with the server's port picks out the client's end alone.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sin_family != AF_INET || ntohs(peer.sin_port) != server.port())
      continue;
    ++sockets;
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "descriptor " << fd;
  }
  // Makes sure that the loop did find the connection; with no match the flag would never have been
  // checked.
  EXPECT_EQ(sockets, 1);
}

// The test's own stand-in for the system roots: one CA laid out as Debian lays out
// /etc/ssl/certs, a bundle file and a link named by the subject hash.
void write_system_like_store(const std::filesystem::path& directory,
                             const std::filesystem::path& ca_file) {
  std::filesystem::copy_file(ca_file, directory / "ca-certificates.crt");
  std::FILE* file = std::fopen(ca_file.c_str(), "rb");
  // A failed ASSERT returns from this helper only, not from the test that called it, and it
  // compiles here because the function returns void.
  ASSERT_NE(file, nullptr);
  X509* ca = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  ASSERT_NE(ca, nullptr);
  char name[16];
  // The name is the hash in eight hexadecimal digits followed by ".0", the form in which OpenSSL
  // looks up a CA in a directory. With the closing zero byte it takes 11 of the 16 bytes.
  std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(ca));
  X509_free(ca);
  // The target is relative, so the link still leads to the bundle beside it when the directory is
  // seen as /etc/ssl/certs.
  std::filesystem::create_symlink("ca-certificates.crt", directory / name);
}

// Runs the requests in a child process that sees `store` in place of /etc/ssl/certs, through
// a mount namespace of its own (the machine's store is never touched). Gives one line per URL,
// "ok" or the error, or nullopt when no mount namespace can be made here.
std::optional<std::vector<std::string>> fetch_with_system_store(
    const std::filesystem::path& store, const std::vector<std::string>& urls,
    const HttpOptions& options) {
  const std::string report = test::text_from_forked_child([&] {
    // The order matters: first a mount namespace of the child's own, then all its mounts made
    // private so that nothing spreads back to the parent's, and only then the store bound over the
    // system's. The || stops at the first step that fails, so no later mount is tried outside a
    // private namespace.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(store.c_str(), "/etc/ssl/certs", nullptr, MS_BIND, nullptr) != 0)
      return std::string("no namespace");
    std::string lines;
    for (const std::string& url : urls) {
      auto text = http_get_text(url, options);
      // Each entry must end in a line break, because the loop that reads the report drops whatever
      // follows the last one.
      lines += (text ? std::string("ok") : text.error()) + "\n";
    }
    return lines;
  });
  if (report == "no namespace") return std::nullopt;
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos;
       start = end + 1)
    lines.push_back(report.substr(start, end - start));
  return lines;
}

TEST_F(HttpClientTest, SystemRootsStillVerifyBesideTheExtraCa) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  // Under the sanitizers a forked child of a threaded process may find their allocator
  // locked for good.
  GTEST_SKIP() << "needs a forked child that can allocate, which the sanitizers do not promise";
#endif
  const test::TestCertificates& certificates = test::shared_test_certificates();
  test::TempDir store;
  // The CA that the client's options do not name plays the system root here. A server with the
  // "Untrusted" certificate is therefore verified through the system store, and one with the
  // "Trusted" certificate through the extra CA.
  write_system_like_store(store.path(), certificates.untrusted_ca_file);
  TestHttpsServer system_signed(TestHttpsServer::Certificate::Untrusted);
  TestHttpsServer extra_signed(TestHttpsServer::Certificate::Trusted);
  for (TestHttpsServer* server : {&system_signed, &extra_signed}) {
    server->on_get("/",
                   [](const auto&, auto& response) { response.set_content("x", "text/plain"); });
    server->start();
  }
  HttpOptions system_only = trusting_test_ca();
  system_only.extra_ca_file.clear();
  // Both runs fetch the same two addresses in the same order, system-signed first, so the
  // positions in the two results can be compared.
  const auto with_extra = fetch_with_system_store(
      store.path(), {system_signed.url("/"), extra_signed.url("/")}, trusting_test_ca());
  const auto without_extra = fetch_with_system_store(
      store.path(), {system_signed.url("/"), extra_signed.url("/")}, system_only);
  if (!with_extra || !without_extra) GTEST_SKIP() << "no mount namespace can be made here";
  EXPECT_EQ(*with_extra, (std::vector<std::string>{"ok", "ok"}));
  // ASSERT, because front and back must not be called on an empty list, which is what a child that
  // ended without a report would leave.
  ASSERT_EQ(without_extra->size(), 2u);
  EXPECT_EQ(without_extra->front(), "ok");
  EXPECT_NE(without_extra->back(), "ok") << "the extra CA is trusted only when it is given";
}

// 200 MiB of zeros behind a gzip body of about 200 KB.
constexpr std::size_t BOMB_SIZE = std::size_t{200} << 20;
// Far below what the decoded body takes, far above the 10 MiB text that may be kept (a
// sanitizer's allocator keeps freed blocks for a while).
constexpr std::size_t TEXT_MEMORY_BOUND = std::size_t{64} << 20;
// A stream keeps a window of the body as it came over the wire and no decoded byte.
constexpr std::size_t STREAM_MEMORY_BOUND = std::size_t{8} << 20;

class GzipBomb : public HttpClientTest {
 protected:
  GzipBomb() {
    server_.on_get("/bomb", [this](const auto&, httplib::Response& response) {
      response.set_header("Content-Encoding", "gzip");
      response.set_content(bomb_, "application/octet-stream");
    });
    server_.start();
  }
  // Declared before the server, so it is ready when the constructor starts serving and is
  // destroyed only after the server, whose handler reads it.
  std::string bomb_ = test::gzip_zeros(BOMB_SIZE);
  TestHttpsServer server_;
};

TEST_F(GzipBomb, TextLimitStopsTheTransferInDecodedBytes) {
  // The compressed body stays under 1 MiB, so a 10 MiB limit on wire bytes would never be reached:
  // only counting decoded bytes can stop this transfer.
  ASSERT_LT(bomb_.size(), std::size_t{1} << 20);
  const test::PeakMemory memory;
  auto text = http_get_text(server_.url("/bomb"), trusting_test_ca());
  ASSERT_FALSE(text.has_value());
  // The error must state the limit in bytes, which shows that the transfer ended for this reason
  // and not because of a network or gzip error.
  EXPECT_NE(text.error().find("10485760"), std::string::npos) << text.error();
  EXPECT_LT(memory.growth(), test::memory_bound(TEXT_MEMORY_BOUND));
}

TEST_F(GzipBomb, StreamDecodesAsTheCallerReads) {
  const test::PeakMemory memory;
  auto stream = HttpStream::open(server_.url("/bomb"), trusting_test_ca());
  ASSERT_TRUE(stream.has_value()) << stream.error();
  std::vector<char> buffer(65536);
  const std::vector<char> zero_chunk(buffer.size(), '\0');
  std::size_t total = 0;
  bool zeros = true;
  for (;;) {
    auto n = stream->read(buffer);
    ASSERT_TRUE(n.has_value()) << n.error();
    if (*n == 0) break;
    // Must stop the test before the comparison below, which would otherwise read past the end of
    // both buffers.
    ASSERT_LE(*n, buffer.size());
    // Each piece is compared and then overwritten by the next read. Collecting the 200 MiB for one
    // comparison at the end would itself break the memory bound that is being tested.
    zeros = zeros && std::memcmp(buffer.data(), zero_chunk.data(), *n) == 0;
    total += *n;
  }
  EXPECT_EQ(total, BOMB_SIZE);
  EXPECT_TRUE(zeros);
  EXPECT_LT(memory.growth(), test::memory_bound(STREAM_MEMORY_BOUND));
}

TEST_F(HttpClientTest, GzipEdgesOfTheStream) {
  TestHttpsServer server;
  const std::string first = test::gzip_compress("first ");
  const std::string second = test::gzip_compress("second");
  std::string six_times = "x";
  // Each round wraps the result of the last, which gives six nested layers around a single "x".
  // Two layers are accepted below and six are refused, although the data itself is valid.
  for (int i = 0; i < 6; ++i) six_times = test::gzip_compress(six_times);
  struct Case {
    const char* name;
    std::string encoding;
    std::string body;
    std::optional<std::string> text;  // nullopt: the reading fails
  };
  // A gzip stream ends with a checksum and a length of four bytes each. The cut case loses just
  // the length, so its whole text can be decoded and only the missing end gives it away. The HTTP
  // body is complete in itself, so the gzip decoder has to notice.
  const std::vector<Case> cases = {
      {"two members one after the other", "gzip", first + second, "first second"},
      {"upper-case encoding name", "GZIP", first, "first "},
      {"x-gzip", "x-gzip", first, "first "},
      {"identity", "identity", "plain", "plain"},
      {"empty gzip body", "gzip", "", ""},
      {"stream cut before its end", "gzip", first.substr(0, first.size() - 4), std::nullopt},
      {"bytes after the stream that are no gzip", "gzip", first + "junk", std::nullopt},
      {"an encoding the client never offered", "br", "plain", std::nullopt},
      {"gzip applied twice", "gzip, x-gzip", test::gzip_compress(first), "first "},
      {"gzip and identity", "identity, gzip", first, "first "},
      {"gzip applied six times", "gzip, gzip, gzip, gzip, gzip, gzip", six_times, std::nullopt},
  };
  std::mutex mutex;
  // Points at the case being served. The handler reads it under the mutex, and the loop changes it
  // between requests, releasing the lock before the next one so that the handler can take it.
  const Case* serving = nullptr;
  server.on_get("/edge", [&](const auto&, httplib::Response& response) {
    std::lock_guard lock(mutex);
    response.set_header("Content-Encoding", serving->encoding);
    response.set_content(serving->body, "application/octet-stream");
  });
  server.start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(mutex);
      serving = &c;
    }
    auto text = http_get_text(server.url("/edge"), trusting_test_ca());
    EXPECT_EQ(text.has_value(), c.text.has_value()) << (text ? *text : text.error());
    if (text && c.text) {
      EXPECT_EQ(*text, *c.text);
    }
  }
}

TEST(HttpBodyText, ReplacesEachMaximalInvalidSequenceByOneQuestionMark) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // One mark stands for the longest run that could still have begun a valid character. E2 82 is a
  // good start of a three-byte character, so it gives one "?". C0 can never start one and AF
  // cannot stand alone, so that pair gives two. After ED, A0 is out of range, so each of those
  // three bytes gets its own mark. The zero byte is built with an explicit length, since a plain
  // literal would end at it.
  const Case cases[] = {
      {"plain", "plain"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"a\x80"
       "b",
       "a?b"},
      {"\xc0\xaf", "??"},            // overlong lead bytes are never valid
      {"\xe0\x80\x80", "???"},       // overlong three-byte form
      {"\xed\xa0\x80", "???"},       // surrogate
      {"\xf4\x90\x80\x80", "????"},  // above U+10FFFF
      {"\xe2\x82", "?"},             // truncated sequence: one mark
      {"\xe2\x82"
       "x",
       "?x"},
      {"\xf0\x9f\x98", "?"},
      {std::string("\0", 1), std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(replace_invalid_utf8(c.bytes), c.text);
    // JSON is never repaired, so body_to_text must succeed exactly for the cases whose bytes
    // needed no replacement.
    EXPECT_EQ(body_to_text(c.bytes, "application/json").has_value(), c.bytes == c.text);
  }
}

}  // namespace
}  // namespace zembril
