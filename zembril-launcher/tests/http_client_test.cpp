// The HTTPS client against real loopback servers: verification, statuses, redirects, gzip,
// streaming, proxies, time-outs and the UTF-8 rule of text bodies.
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/http_body_text.h"
#include "support/env_override.h"
#include "support/gzip.h"
#include "support/stall_server.h"
#include "support/test_https_server.h"

namespace zembril {
namespace {

using namespace std::chrono_literals;
using test::StallServer;
using test::TestHttpsServer;

class HttpClientTest : public ::testing::Test {
 protected:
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

  test::EnvOverride env_;
};

TEST_F(HttpClientTest, GetsTextWithItsOwnUserAgentAndGzipOffered) {
  TestHttpsServer server;
  std::string user_agent, accept_encoding;
  server.on_get("/hello", [&](const httplib::Request& request, httplib::Response& response) {
    user_agent = request.get_header_value("User-Agent");
    accept_encoding = request.get_header_value("Accept-Encoding");
    response.set_content("bonjour é", "application/json");
  });
  server.start();
  auto text = http_get_text(server.url("/hello"), trusting_test_ca());
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(*text, "bonjour é");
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
  EXPECT_TRUE(http_get_text(trusted.url("/"), trusting_test_ca()).has_value());
}

TEST_F(HttpClientTest, StatusesFrom400To599FailWithTheStatusInTheText) {
  TestHttpsServer server;
  server.on_get(R"(/status/(\d+))",
                [](const httplib::Request& request, httplib::Response& response) {
                  response.status = std::stoi(request.matches[1]);
                  response.set_content("page", "text/plain");
                });
  server.start();
  struct Case {
    int status;
    bool ok;
  };
  for (const Case& c : {Case{200, true}, Case{204, true}, Case{399, true}, Case{400, false},
                        Case{404, false}, Case{500, false}, Case{599, false}}) {
    SCOPED_TRACE(c.status);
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
  auto at_limit = http_get_text(server.url("/size/10485760"), trusting_test_ca());
  ASSERT_TRUE(at_limit.has_value()) << at_limit.error();
  EXPECT_EQ(at_limit->size(), HTTP_TEXT_LIMIT);
  EXPECT_FALSE(http_get_text(server.url("/size/10485761"), trusting_test_ca()).has_value());
}

TEST_F(HttpClientTest, InvalidUtf8IsRepairedOnlyForTextContentTypes) {
  TestHttpsServer server;
  server.on_get(R"(/as/(.+))", [](const httplib::Request& request, httplib::Response& response) {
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
  for (const Case& c : {Case{"/as/text/plain", "a?b"}, Case{"/as/TEXT/html", "a?b"},
                        Case{"/as/application/json", std::nullopt},
                        Case{"/as/application/octet-stream", std::nullopt}}) {
    SCOPED_TRACE(c.path);
    auto text = http_get_text(server.url(c.path), trusting_test_ca());
    EXPECT_EQ(text.has_value(), c.text.has_value());
    if (text && c.text) {
      EXPECT_EQ(*text, *c.text);
    }
  }
}

TEST_F(HttpClientTest, StreamDeliversEveryByteThroughSmallReads) {
  TestHttpsServer server;
  std::string body;
  for (int i = 0; i < 300000; ++i) body.push_back(static_cast<char>('a' + i % 26));
  server.on_get("/big", [&](const auto&, auto& response) {
    response.set_content(body, "application/octet-stream");
  });
  server.start();
  auto stream = HttpStream::open(server.url("/big"), trusting_test_ca());
  ASSERT_TRUE(stream.has_value()) << stream.error();
  std::string got;
  char buffer[1000];
  for (;;) {
    auto n = stream->read(buffer);
    ASSERT_TRUE(n.has_value()) << n.error();
    if (*n == 0) break;
    got.append(buffer, *n);
  }
  EXPECT_EQ(got, body);
  EXPECT_EQ(stream->read(buffer).value_or(99), 0u);
}

TEST_F(HttpClientTest, SilentServersAreGivenUpAfterTheShortLimits) {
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
    if (c.https) url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    const auto start = std::chrono::steady_clock::now();
    auto stream = HttpStream::open(url, short_limits());
    EXPECT_EQ(stream.has_value(), c.opens);
    if (stream) {
      char buffer[64];
      auto first = stream->read(buffer);
      ASSERT_TRUE(first.has_value());
      EXPECT_EQ(std::string(buffer, *first), "first");
      EXPECT_FALSE(stream->read(buffer).has_value());
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 250ms);
    EXPECT_LT(elapsed, 3s);
  }
}

TEST_F(HttpClientTest, ConnectionCutInTheBodyFailsTheRead) {
  StallServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b",
                     StallServer::Then::Close);
  auto stream = HttpStream::open(server.url("/"), short_limits());
  ASSERT_TRUE(stream.has_value()) << stream.error();
  char buffer[256];
  std::size_t total = 0;
  std::expected<std::size_t, std::string> n;
  while ((n = stream->read(buffer)) && *n > 0) total += *n;
  EXPECT_FALSE(n.has_value());
  EXPECT_EQ(total, 10u);
}

TEST_F(HttpClientTest, ProxyIsChosenFromTheEnvironmentInOrder) {
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> proxies;  // variable, which server (0 = target)
    const char* no_proxy_variable;                     // set to "127.0.0.1" when given
    int expected;                                      // the server that must see the request
  };
  const std::vector<Case> cases = {
      {"none: direct", {}, nullptr, 0},
      {"http_proxy", {{"http_proxy", 1}}, nullptr, 1},
      {"HTTP_PROXY is honoured", {{"HTTP_PROXY", 1}}, nullptr, 1},
      {"ALL_PROXY wins over http_proxy", {{"ALL_PROXY", 1}, {"http_proxy", 2}}, nullptr, 1},
      {"all_proxy wins over HTTPS_PROXY", {{"all_proxy", 2}, {"HTTPS_PROXY", 1}}, nullptr, 2},
      {"https_proxy also serves http", {{"https_proxy", 1}, {"HTTP_PROXY", 2}}, nullptr, 1},
      {"NO_PROXY names the host", {{"ALL_PROXY", 1}}, "NO_PROXY", 0},
      {"no_proxy names the host", {{"http_proxy", 1}}, "no_proxy", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::EnvOverride env;
    StallServer target(answer), first_proxy(answer), second_proxy(answer);
    const StallServer* servers[] = {&target, &first_proxy, &second_proxy};
    for (const auto& [variable, which] : c.proxies) env.set(variable, servers[which]->base_url());
    if (c.no_proxy_variable != nullptr) env.set(c.no_proxy_variable, "127.0.0.1");
    auto text = http_get_text(target.url("/list"), short_limits());
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_EQ(*text, "ok");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(servers[i]->connections() > 0, i == c.expected) << i;
    if (c.expected != 0) {
      EXPECT_TRUE(servers[c.expected]->received().starts_with("GET " + target.url("/list")));
    }
  }
}

TEST(HttpBodyText, ReplacesEachMaximalInvalidSequenceByOneQuestionMark) {
  struct Case {
    std::string bytes;
    std::string text;
  };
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
    EXPECT_EQ(body_to_text(c.bytes, "application/json").has_value(), c.bytes == c.text);
  }
}

}  // namespace
}  // namespace zembril
