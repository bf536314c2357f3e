// The proxy of a request, from the environment: the first of ALL_PROXY, all_proxy,
// HTTPS_PROXY, https_proxy, HTTP_PROXY, http_proxy that holds a usable proxy address, and the
// hosts of NO_PROXY or no_proxy that are reached directly.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zembril {

// A proxy address the client can use: a host, a valid port if any, and a scheme it speaks
// (http when none is written; https; socks4, socks4a, socks5, socks5h).
bool is_usable_proxy(std::string_view address);

// The proxy to use; nullopt for a direct connection.
std::optional<std::string> proxy_from_environment();

// The NO_PROXY list (or no_proxy); nullopt when neither holds anything.
std::optional<std::string> no_proxy_from_environment();

}  // namespace zembril
