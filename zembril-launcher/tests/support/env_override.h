// Environment variables changed for the life of one object and restored afterwards.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zembril::test {

class EnvOverride {
 public:
  EnvOverride() = default;
  ~EnvOverride();
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;

  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Unsets every proxy variable the HTTP client reads, so loopback requests go direct whatever
// the machine's environment says.
void unset_proxy_variables(EnvOverride& env);

}  // namespace zembril::test
