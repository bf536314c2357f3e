// The HTTPS client of the release list and the downloads: a new client per request, HTTP/1.1
// over TLS 1.2 or 1.3, server certificates verified, 400-599 is a failure, at most 10
// redirects and never one from HTTPS to plain HTTP, proxy from the environment, gzip decoded.
// Error texts are the client's own (English).
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zembril {

struct HttpOptions {
  // Giving up on a server that never answers: no connection within connect_timeout, or no
  // byte of the response for stall_timeout. Tests shorten them.
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};
  std::chrono::milliseconds stall_timeout{std::chrono::seconds(60)};
  // A CA file trusted besides the system roots; empty trusts the system roots only.
  std::string extra_ca_file;
};

// The largest body http_get_text accepts, counted after gzip decoding.
inline constexpr std::size_t HTTP_TEXT_LIMIT = 10485760;

// The whole body as text, at most 10485760 bytes after decoding. The text must be valid UTF-8,
// except that for a content type beginning with "text/" each invalid sequence becomes "?".
std::expected<std::string, std::string> http_get_text(std::string_view url,
                                                      const HttpOptions& options);

// A response body read in chunks, with no size limit.
class HttpStream {
 public:
  // Sends the GET and waits for the response head. Fails on no connection, TLS, a status from
  // 400 to 599 or too many redirects.
  static std::expected<HttpStream, std::string> open(std::string_view url,
                                                     const HttpOptions& options);

  // Reads up to buffer.size() bytes of the (decoded) body into buffer; 0 means the body ended.
  // Only what is read is decoded: the stream holds no more than a small window of the body.
  std::expected<std::size_t, std::string> read(std::span<char> buffer);

  // The final response's status and Content-Type header (empty when the server sent none).
  long status() const;
  const std::string& content_type() const;

  HttpStream(HttpStream&&) noexcept;
  HttpStream& operator=(HttpStream&&) noexcept;
  ~HttpStream();

 private:
  struct Impl;
  explicit HttpStream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zembril
