// Proxy addresses checked with libcurl's own URL parser, so that "usable" means what the
// client will accept.
#include "platform/http_proxy.h"

#include <curl/curl.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace zembril {
namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The value of the first variable of the list that holds anything but blanks.
template <typename Accept>
std::optional<std::string> first_variable(std::initializer_list<const char*> names, Accept accept) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    const std::string_view text(value);
    if (text.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (accept(text)) return std::string(text);
  }
  return std::nullopt;
}

bool speaks_scheme(std::string_view scheme) {
  constexpr std::array<std::string_view, 5> ALWAYS = {"http", "socks4", "socks4a", "socks5",
                                                      "socks5h"};
  for (std::string_view known : ALWAYS)
    if (scheme == known) return true;
  if (scheme != "https") return false;
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info != nullptr && (info->features & CURL_VERSION_HTTPS_PROXY) != 0;
}

}  // namespace

bool is_usable_proxy(std::string_view address) {
  std::unique_ptr<CURLU, UrlFree> url(curl_url());
  if (!url) return false;
  // Like the client, an address without a scheme is taken as http.
  std::string text(address);
  if (text.find("://") == std::string::npos) text = "http://" + text;
  if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return false;
  char* scheme = nullptr;
  char* host = nullptr;
  bool usable = curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
                speaks_scheme(scheme) && host[0] != '\0';
  curl_free(scheme);
  curl_free(host);
  return usable;
}

std::optional<std::string> proxy_from_environment() {
  return first_variable(
      {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy"},
      is_usable_proxy);
}

std::optional<std::string> no_proxy_from_environment() {
  return first_variable({"NO_PROXY", "no_proxy"}, [](std::string_view) { return true; });
}

}  // namespace zembril
