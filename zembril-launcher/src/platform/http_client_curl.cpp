// The HTTPS client on libcurl: one easy handle per request, driven through a multi handle so
// that the caller pulls the body chunk by chunk and a silent server can be given up on.
#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "common/version.h"
#include "platform/http_body_text.h"
#include "platform/http_client.h"
#include "zembril/profile/text.h"

namespace zembril {
namespace {

using Clock = std::chrono::steady_clock;

const std::string USER_AGENT = std::string("zembril-launcher/") + std::string(LAUNCHER_VERSION);
constexpr long MAX_REDIRECTS = 10;
// How long one wait for the network may last before the stall clock is looked at again while
// no request has been sent yet (the connect time-out is curl's own then).
constexpr int IDLE_POLL_MS = 100;

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The first environment variable of the list that holds a non-blank value.
std::optional<std::string> first_set_variable(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    std::string_view text(value);
    if (text.find_first_not_of(" \t") == std::string_view::npos) continue;
    return std::string(text);
  }
  return std::nullopt;
}

std::expected<std::string, std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot read the CA file " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The system's CA bundle followed by the extra CA file, so both are trusted.
std::expected<std::string, std::string> ca_bundle_with(const std::string& extra_ca_file) {
  auto extra = read_file(extra_ca_file);
  if (!extra) return std::unexpected(extra.error());
  std::string bundle;
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  if (info != nullptr && info->cainfo != nullptr) {
    if (auto system = read_file(info->cainfo)) bundle = std::move(*system);
  }
  bundle += "\n";
  bundle += *extra;
  return bundle;
}

}  // namespace

struct HttpStream::Impl {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  char error_buffer[CURL_ERROR_SIZE] = {};
  std::string url;

  std::chrono::milliseconds stall_timeout{};
  bool request_sent = false;        // a connection stands and the request went out
  Clock::time_point last_activity;  // request sent or last byte received

  bool saw_location = false;  // the response being read carries a Location header
  bool head_done = false;     // the final response's head has arrived
  long status = 0;
  std::string content_type;

  std::string pending;  // body bytes delivered by curl and not yet read
  std::size_t pending_pos = 0;

  bool finished = false;
  CURLcode result = CURLE_OK;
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
    if (error_buffer[0] != '\0') {
      std::string text(error_buffer);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      return text;
    }
    return curl_easy_strerror(code);
  }

  static int on_request_ready(void* user, char*, char*, int, int) {
    auto* self = static_cast<Impl*>(user);
    self->request_sent = true;
    self->last_activity = Clock::now();
    return CURL_PREREQFUNC_OK;
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    const std::string_view line(data, size * count);
    self->last_activity = Clock::now();
    if (line.starts_with("HTTP/")) {
      self->saw_location = false;
    } else if (profile::starts_with_ignoring_ascii_case(line, "location:")) {
      self->saw_location = true;
    } else if (line == "\r\n" || line == "\n") {
      long code = 0;
      curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &code);
      const bool interim = code < 200;
      const bool followed = code >= 300 && code < 400 && self->saw_location;
      if (!interim && !followed) self->mark_head_done(code);
    }
    return size * count;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<Impl*>(user);
    self->last_activity = Clock::now();
    if (!self->head_done) {
      long code = 0;
      curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &code);
      self->mark_head_done(code);
    }
    if (self->pending_pos == self->pending.size()) {
      self->pending.clear();
      self->pending_pos = 0;
    }
    self->pending.append(data, size * count);
    return size * count;
  }

  void mark_head_done(long code) {
    head_done = true;
    status = code;
    const char* type = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr)
      content_type = type;
  }

  std::expected<void, std::string> configure(std::string_view address, const HttpOptions& options) {
    url = std::string(address);
    stall_timeout = options.stall_timeout;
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
    set(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip"));
    set(curl_easy_setopt(easy, CURLOPT_USERAGENT, USER_AGENT.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(
        easy, CURLOPT_CONNECTTIMEOUT_MS,
        static_cast<long>(std::max<std::int64_t>(1, options.connect_timeout.count()))));
    set(curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L));
    set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::on_header));
    set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, this));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::on_body));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, this));
    set(curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::on_request_ready));
    set(curl_easy_setopt(easy, CURLOPT_PREREQDATA, this));

    // The proxy is chosen here rather than by curl, which skips HTTP_PROXY and never reads
    // https_proxy for plain http; an empty CURLOPT_PROXY turns curl's own lookup off.
    const auto proxy = first_set_variable(
        {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"});
    set(curl_easy_setopt(easy, CURLOPT_PROXY, proxy ? proxy->c_str() : ""));
    if (const auto no_proxy = first_set_variable({"NO_PROXY", "no_proxy"}))
      set(curl_easy_setopt(easy, CURLOPT_NOPROXY, no_proxy->c_str()));

    if (!options.extra_ca_file.empty()) {
      auto bundle = ca_bundle_with(options.extra_ca_file);
      if (!bundle) return std::unexpected(bundle.error());
      curl_blob blob{bundle->data(), bundle->size(), CURL_BLOB_COPY};
      set(curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob));
    }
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

  std::expected<void, std::string> fail(std::string text) {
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
    return {};
  }

  std::size_t available() const { return pending.size() - pending_pos; }

  std::expected<std::size_t, std::string> read(std::span<char> buffer) {
    if (!failure.empty()) return std::unexpected(failure);
    if (buffer.empty()) return 0;
    if (available() == 0 && !finished) {
      if (auto waited = pump([this] { return available() > 0; }); !waited) {
        failure = waited.error();
        return std::unexpected(failure);
      }
    }
    if (available() == 0) {
      if (result != CURLE_OK) {
        failure = curl_error_text(result);
        return std::unexpected(failure);
      }
      return 0;
    }
    const std::size_t n = std::min(buffer.size(), available());
    std::memcpy(buffer.data(), pending.data() + pending_pos, n);
    pending_pos += n;
    return n;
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
