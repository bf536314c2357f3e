// The player's Ed25519 identity, kept as its 32-byte seed in identity.key.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace zembril::profile {

// Move-only: the seed exists once in memory and is wiped when the value goes.
class Identity {
 public:
  using Bytes = std::array<std::uint8_t, 32>;

  // Derives the public key from the seed (RFC 8032).
  static std::expected<Identity, std::string> from_seed(const Bytes& seed);

  Identity(Identity&& other) noexcept;
  Identity& operator=(Identity&& other) noexcept;
  Identity(const Identity&) = delete;
  Identity& operator=(const Identity&) = delete;
  ~Identity();

  const Bytes& secret() const { return secret_; }
  const Bytes& public_key() const { return public_key_; }

 private:
  Identity() = default;
  Bytes secret_{};
  Bytes public_key_{};
};

std::expected<Identity, std::string> load_or_create_identity(const std::filesystem::path& home);
// "xxxx-xxxx": the first eight lowercase hex digits of the public key.
std::string identity_short_id(const Identity& identity);

}  // namespace zembril::profile
