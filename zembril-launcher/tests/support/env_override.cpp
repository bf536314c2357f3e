// Saving and restoring environment variables around a test.
#include "support/env_override.h"

#include <algorithm>
#include <cstdlib>

namespace zembril::test {

EnvOverride::~EnvOverride() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    // A variable that was set but empty is restored as empty; only one that did not exist is
    // removed.
    if (it->second)
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      ::unsetenv(it->first.c_str());
  }
}

void EnvOverride::remember(const std::string& name) {
  // Only the first change of a name is recorded. Setting a variable twice must restore the value
  // from before the first call, not the one in between.
  if (std::ranges::any_of(saved_, [&](const auto& entry) { return entry.first == name; })) return;
  const char* value = std::getenv(name.c_str());
  saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

void EnvOverride::set(const std::string& name, const std::string& value) {
  // Must come before the change, or the new value would be saved as the old one.
  remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void EnvOverride::unset(const std::string& name) {
  remember(name);
  ::unsetenv(name.c_str());
}

void unset_proxy_variables(EnvOverride& env) {
  // Both spellings are cleared because names are case-sensitive here.
  for (const char* name : {"ALL_PROXY", "all_proxy", "HTTPS_PROXY", "https_proxy", "HTTP_PROXY",
                           "http_proxy", "NO_PROXY", "no_proxy"})
    env.unset(name);
}

}  // namespace zembril::test
