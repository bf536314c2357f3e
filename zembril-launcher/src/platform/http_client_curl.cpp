// The HTTPS client on libcurl: one easy handle per request, driven through a multi handle so
// that the caller pulls the body chunk by chunk and a silent server can be given up on.
//
// The body is never buffered beyond one small window: when the window is full the transfer
// is paused until the caller has read it, and a gzip body is decoded by the reads themselves,
// straight into the caller's buffer, so its decoded size never sits in memory.
#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/version.h"
#include "platform/gzip_decoder.h"
#include "platform/http_body_text.h"
#include "platform/http_client.h"
#include "platform/http_proxy.h"
#include "zembril/profile/text.h"

namespace zembril {
namespace {

using Clock = std::chrono::steady_clock;

const std::string USER_AGENT = std::string("zembril-launcher/") + std::string(LAUNCHER_VERSION);
constexpr long MAX_REDIRECTS = 10;
// How long one wait for the network may last before the stall clock is looked at again while
// no request has been sent yet (the connect time-out is curl's own then).
constexpr int IDLE_POLL_MS = 100;
// The most body bytes (as they came over the wire) held between two reads.
constexpr std::size_t WINDOW_SIZE = 65536;

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using profile::equals_ignoring_ascii_case;
using profile::starts_with_ignoring_ascii_case;

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// How many times a body of this Content-Encoding list was gzip-encoded; any other coding
// is refused, as the client offers gzip only.
std::expected<std::size_t, std::string> gzip_layers(std::string_view codings) {
  std::size_t layers = 0;
  while (!codings.empty()) {
    const std::size_t comma = std::min(codings.find(','), codings.size());
    const std::string_view coding = trimmed(codings.substr(0, comma));
    codings.remove_prefix(std::min(comma + 1, codings.size()));
    if (coding.empty() || equals_ignoring_ascii_case(coding, "identity")) continue;
    if (!equals_ignoring_ascii_case(coding, "gzip") &&
        !equals_ignoring_ascii_case(coding, "x-gzip"))
      return std::unexpected("unsupported content encoding `" + std::string(coding) + "`");
    if (++layers > GzipDecoder::MAX_LAYERS)
      return std::unexpected("more than " + std::to_string(GzipDecoder::MAX_LAYERS) +
                             " content encodings");
  }
  return layers;
}

// The client's sockets are never inherited by a program the launcher starts.
curl_socket_t open_socket(void*, curlsocktype, curl_sockaddr* address) noexcept {
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

}  // namespace

struct HttpStream::Impl {
  enum class Encoding { Identity, Gzip };

  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  char error_buffer[CURL_ERROR_SIZE] = {};
  std::string url;

  std::chrono::milliseconds stall_timeout{};
  bool request_sent = false;        // a connection stands and the request went out
  Clock::time_point last_activity;  // request sent or last byte received
  bool secure_so_far = false;       // some request of this transfer went over HTTPS

  bool saw_location = false;   // the response being read carries a Location header
  std::string encoding_value;  // its Content-Encoding header
  bool head_done = false;      // the final response's head has arrived
  long status = 0;
  std::string content_type;
  std::string content_encoding;

  std::string window;  // body bytes delivered by curl and not yet read
  std::size_t window_pos = 0;
  bool paused = false;  // the window was full when curl had more
  std::optional<GzipDecoder> gzip;

  bool finished = false;
  CURLcode result = CURLE_OK;
  const char* stopped_because = nullptr;  // why a callback of ours stopped the transfer
  std::string failure;  // set once the transfer failed; every later read repeats it

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() {
    if (multi != nullptr && easy != nullptr) curl_multi_remove_handle(multi, easy);
    if (easy != nullptr) curl_easy_cleanup(easy);
    if (multi != nullptr) curl_multi_cleanup(multi);
  }

  std::string curl_error_text(CURLcode code) const {
    if (stopped_because != nullptr) return stopped_because;
    if (error_buffer[0] != '\0') {
      std::string text(error_buffer);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      return text;
    }
    return curl_easy_strerror(code);
  }

  // Called before each request goes out, the first and every redirect's. Once a request of
  // the transfer went over HTTPS, none may follow over plain HTTP.
  static int on_request_ready(void* user, char*, char*, int, int) noexcept {
    auto* self = static_cast<Impl*>(user);
    const char* scheme = nullptr;
    curl_easy_getinfo(self->easy, CURLINFO_SCHEME, &scheme);
    const bool secure = scheme != nullptr && equals_ignoring_ascii_case(scheme, "https");
    if (!secure && self->secure_so_far) {
      self->stopped_because = "refused to follow a redirect from HTTPS to plain HTTP";
      return CURL_PREREQFUNC_ABORT;
    }
    self->secure_so_far = self->secure_so_far || secure;
    self->request_sent = true;
    self->last_activity = Clock::now();
    return CURL_PREREQFUNC_OK;
  }

  // No exception may leave a callback: it would unwind through libcurl's C frames. What
  // can throw there is an allocation.
  template <typename Body>
  std::size_t guarded(Body body) noexcept {
    try {
      return body();
    } catch (...) {
      stopped_because = "out of memory while receiving the response";
    }
    return 0;  // curl ends the transfer with a write error
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count,
                               void* user) noexcept {
    auto* self = static_cast<Impl*>(user);
    const std::size_t n = size * count;
    return self->guarded([&] {
      const std::string_view line(data, n);
      self->last_activity = Clock::now();
      if (line.starts_with("HTTP/")) {
        self->saw_location = false;
        self->encoding_value.clear();
      } else if (starts_with_ignoring_ascii_case(line, "location:")) {
        self->saw_location = true;
      } else if (starts_with_ignoring_ascii_case(line, "content-encoding:")) {
        // Several headers make one list, in the order the codings were applied.
        if (!self->encoding_value.empty()) self->encoding_value += ",";
        self->encoding_value += trimmed(line.substr(std::strlen("content-encoding:")));
      } else if (line == "\r\n" || line == "\n") {
        long code = 0;
        curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &code);
        const bool interim = code < 200;
        const bool followed = code >= 300 && code < 400 && self->saw_location;
        if (!interim && !followed) self->mark_head_done(code);
      }
      return n;
    });
  }

  std::size_t available() const { return window.size() - window_pos; }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) noexcept {
    auto* self = static_cast<Impl*>(user);
    const std::size_t n = size * count;
    return self->guarded([&]() -> std::size_t {
      self->last_activity = Clock::now();
      if (!self->head_done) {
        long code = 0;
        curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &code);
        self->mark_head_done(code);
      }
      if (self->available() > 0 && self->available() + n > WINDOW_SIZE) {
        // curl keeps these bytes and hands them over again once the transfer goes on.
        self->paused = true;
        return CURL_WRITEFUNC_PAUSE;
      }
      self->window.erase(0, self->window_pos);
      self->window_pos = 0;
      self->window.append(data, n);
      return n;
    });
  }

  void mark_head_done(long code) {
    head_done = true;
    status = code;
    content_encoding = encoding_value;
    const char* type = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr)
      content_type = type;
  }

  std::expected<void, std::string> configure(std::string_view address, const HttpOptions& options) {
    url = std::string(address);
    stall_timeout = options.stall_timeout;
    window.reserve(WINDOW_SIZE);
    easy = curl_easy_init();
    multi = curl_multi_init();
    if (easy == nullptr || multi == nullptr) return std::unexpected("cannot start an HTTP client");

    auto set = [this](CURLcode code) {
      if (code != CURLE_OK && failure.empty()) failure = curl_easy_strerror(code);
    };
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer));
    set(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS));
    set(curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    set(curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)));
    // gzip is offered, and decoded by read() rather than by curl (see the top of the file).
    set(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip"));
    set(curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L));
    set(curl_easy_setopt(easy, CURLOPT_USERAGENT, USER_AGENT.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(
        easy, CURLOPT_CONNECTTIMEOUT_MS,
        static_cast<long>(std::max<std::int64_t>(1, options.connect_timeout.count()))));
    set(curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
    set(curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &open_socket));
    set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::on_header));
    set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, this));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::on_body));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, this));
    set(curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::on_request_ready));
    set(curl_easy_setopt(easy, CURLOPT_PREREQDATA, this));

    // The proxy is chosen here rather than by curl, which skips HTTP_PROXY and never reads
    // https_proxy for plain http; an empty CURLOPT_PROXY turns curl's own lookup off.
    const auto proxy = proxy_from_environment();
    set(curl_easy_setopt(easy, CURLOPT_PROXY, proxy ? proxy->c_str() : ""));
    if (const auto no_proxy = no_proxy_from_environment())
      set(curl_easy_setopt(easy, CURLOPT_NOPROXY, no_proxy->c_str()));

    // The extra CA takes the place of curl's default CA file only: its default CA directory,
    // which holds the system roots, stays.
    if (!options.extra_ca_file.empty())
      set(curl_easy_setopt(easy, CURLOPT_CAINFO, options.extra_ca_file.c_str()));
    if (!failure.empty()) return std::unexpected(failure);

    const CURLMcode added = curl_multi_add_handle(multi, easy);
    if (added != CURLM_OK) return std::unexpected(curl_multi_strerror(added));
    last_activity = Clock::now();
    return {};
  }

  // Lets curl work until ready() holds or the transfer ends. The stall clock runs from the
  // later of this call, the request going out and the last byte received.
  template <typename Ready>
  std::expected<void, std::string> pump(Ready ready) {
    const Clock::time_point wait_start = Clock::now();
    for (;;) {
      int running = 0;
      const CURLMcode performed = curl_multi_perform(multi, &running);
      if (performed != CURLM_OK) return std::unexpected(curl_multi_strerror(performed));
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
          finished = true;
          result = message->data.result;
        }
      }
      if (ready() || finished) return {};

      int wait_ms = IDLE_POLL_MS;
      if (request_sent) {
        const auto since = std::max(wait_start, last_activity);
        const auto idle =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
        if (idle >= stall_timeout) {
          return std::unexpected("no data from the server for " +
                                 std::to_string(stall_timeout.count()) + " ms");
        }
        wait_ms = static_cast<int>(std::min<std::int64_t>((stall_timeout - idle).count(), 1000));
        wait_ms = std::max(wait_ms, 1);
      }
      const CURLMcode polled = curl_multi_poll(multi, nullptr, 0, wait_ms, nullptr);
      if (polled != CURLM_OK) return std::unexpected(curl_multi_strerror(polled));
    }
  }

  std::unexpected<std::string> fail(std::string text) {
    failure = std::move(text);
    return std::unexpected(failure);
  }

  std::expected<void, std::string> wait_for_head() {
    if (auto waited = pump([this] { return head_done; }); !waited) return fail(waited.error());
    // A transfer that failed after the head keeps its error for the read that reaches it.
    if (!head_done && finished && result != CURLE_OK) return fail(curl_error_text(result));
    if (!head_done) return fail("the server sent no response");
    if (status >= 400 && status <= 599)
      return fail("the server answered with HTTP status " + std::to_string(status));
    auto layers = gzip_layers(content_encoding);
    if (!layers) return fail(layers.error());
    if (*layers > 0) gzip.emplace(*layers);
    return {};
  }

  // Moves up to buffer.size() bytes of the body out of the window, decoding them if need be.
  std::expected<GzipDecoder::Step, std::string> take(std::span<char> buffer) {
    const std::string_view pending(window.data() + window_pos, available());
    GzipDecoder::Step step;
    if (gzip) {
      auto decoded = gzip->decode(pending, buffer);
      if (!decoded) return fail(decoded.error());
      step = *decoded;
    } else {
      step.consumed = step.produced = std::min(buffer.size(), pending.size());
      std::memcpy(buffer.data(), pending.data(), step.produced);
    }
    window_pos += step.consumed;
    return step;
  }

  bool body_waiting() const { return available() > 0 || (gzip && gzip->holds_output()); }

  std::expected<std::size_t, std::string> read(std::span<char> buffer) {
    if (!failure.empty()) return std::unexpected(failure);
    if (buffer.empty()) return 0;
    for (;;) {
      if (body_waiting()) {
        auto step = take(buffer);
        if (!step) return std::unexpected(step.error());
        if (step->produced > 0) return step->produced;
        // Input may go into the decoder without output yet (a gzip header, say); input that
        // the decoder cannot take at all is no gzip.
        if (step->consumed == 0 && body_waiting()) return fail("corrupt gzip stream");
        continue;
      }
      if (finished) {
        if (result != CURLE_OK) return fail(curl_error_text(result));
        if (gzip && !gzip->complete()) return fail("the gzip stream is cut short");
        return 0;
      }
      if (paused) {
        paused = false;
        // curl may hand over the bytes it kept right away, from inside this call.
        const CURLcode resumed = curl_easy_pause(easy, CURLPAUSE_CONT);
        if (resumed != CURLE_OK) return fail(curl_error_text(resumed));
        if (available() > 0) continue;
      }
      if (auto waited = pump([this] { return available() > 0; }); !waited)
        return fail(waited.error());
    }
  }
};

HttpStream::HttpStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HttpStream::HttpStream(HttpStream&&) noexcept = default;
HttpStream& HttpStream::operator=(HttpStream&&) noexcept = default;
HttpStream::~HttpStream() = default;

std::expected<HttpStream, std::string> HttpStream::open(std::string_view url,
                                                        const HttpOptions& options) {
  init_curl_once();
  auto impl = std::make_unique<Impl>();
  if (auto configured = impl->configure(url, options); !configured)
    return std::unexpected(configured.error());
  if (auto head = impl->wait_for_head(); !head) return std::unexpected(head.error());
  return HttpStream(std::move(impl));
}

std::expected<std::size_t, std::string> HttpStream::read(std::span<char> buffer) {
  return impl_->read(buffer);
}

long HttpStream::status() const {
  return impl_->status;
}
const std::string& HttpStream::content_type() const {
  return impl_->content_type;
}

std::expected<std::string, std::string> http_get_text(std::string_view url,
                                                      const HttpOptions& options) {
  auto stream = HttpStream::open(url, options);
  if (!stream) return std::unexpected(stream.error());
  std::string body;
  std::string chunk(65536, '\0');
  for (;;) {
    auto n = stream->read(chunk);
    if (!n) return std::unexpected(n.error());
    if (*n == 0) break;
    if (body.size() + *n > HTTP_TEXT_LIMIT)
      return std::unexpected("the response body is larger than " + std::to_string(HTTP_TEXT_LIMIT) +
                             " bytes");
    body.append(chunk.data(), *n);
  }
  return body_to_text(std::move(body), stream->content_type());
}

}  // namespace zembril
