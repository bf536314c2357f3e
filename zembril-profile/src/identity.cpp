// The player identity: the Ed25519 seed in identity.key, its public key and short id.
#include "zembril/profile/identity.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "file_io.h"
#include "zembril/profile/text.h"

namespace zembril::profile {

namespace {

constexpr std::string_view FILE_NAME = "identity.key";
constexpr std::size_t SEED_HEX_LENGTH = 64;

// Wipes a buffer that held the secret when the scope ends, whatever path leaves it.
class Wipe {
 public:
  Wipe(void* data, std::size_t size) : data_(data), size_(size) {}
  ~Wipe() { OPENSSL_cleanse(data_, size_); }
  Wipe(const Wipe&) = delete;
  Wipe& operator=(const Wipe&) = delete;

 private:
  void* data_;
  std::size_t size_;
};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 64 hex digits of either case into the seed; false when any character is not a digit.
bool decode_seed(std::string_view digits, Identity::Bytes& seed) {
  if (digits.size() != SEED_HEX_LENGTH) return false;
  for (std::size_t i = 0; i < seed.size(); ++i) {
    const int high = hex_value(digits[2 * i]);
    const int low = hex_value(digits[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    seed[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

std::string openssl_error_text() {
  char text[256] = "unexpected situation";
  if (const unsigned long code = ERR_get_error(); code != 0)
    ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return text;
}

// The stored seed, or nothing when the file is missing, unreadable or not a valid seed.
std::optional<Identity> read_identity(const std::filesystem::path& path) {
  auto content = read_regular_file(path, detail::MAX_HOME_FILE_SIZE);
  if (!content) return std::nullopt;
  Wipe wipe_content(content->data(), content->size());
  if (!is_valid_utf8(*content)) return std::nullopt;
  Identity::Bytes seed{};
  Wipe wipe_seed(seed.data(), seed.size());
  if (!decode_seed(trim_white_space(*content), seed)) return std::nullopt;
  auto identity = Identity::from_seed(seed);
  if (!identity) return std::nullopt;
  return std::move(*identity);
}

}  // namespace

std::expected<Identity, std::string> Identity::from_seed(const Bytes& seed) {
  // OpenSSL's key generation hashes and clamps the seed itself and wipes those intermediates;
  // freeing the key wipes its copy of the seed.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()),
      &EVP_PKEY_free);
  if (!key) return std::unexpected(openssl_error_text());
  Identity identity;
  std::size_t length = identity.public_key_.size();
  if (EVP_PKEY_get_raw_public_key(key.get(), identity.public_key_.data(), &length) != 1 ||
      length != identity.public_key_.size())
    return std::unexpected(openssl_error_text());
  identity.secret_ = seed;
  return identity;
}

Identity::Identity(Identity&& other) noexcept
    : secret_(other.secret_), public_key_(other.public_key_) {
  OPENSSL_cleanse(other.secret_.data(), other.secret_.size());
}

Identity& Identity::operator=(Identity&& other) noexcept {
  if (this != &other) {
    secret_ = other.secret_;
    public_key_ = other.public_key_;
    OPENSSL_cleanse(other.secret_.data(), other.secret_.size());
  }
  return *this;
}

Identity::~Identity() {
  OPENSSL_cleanse(secret_.data(), secret_.size());
}

std::expected<Identity, std::string> load_or_create_identity(const std::filesystem::path& home) {
  const auto path = home / FILE_NAME;
  if (auto stored = read_identity(path)) return std::move(*stored);

  Identity::Bytes seed{};
  Wipe wipe_seed(seed.data(), seed.size());
  if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) {
    ERR_clear_error();
    return std::unexpected("unexpected situation");
  }
  std::string digits;
  digits.reserve(SEED_HEX_LENGTH);
  Wipe wipe_digits(digits.data(), SEED_HEX_LENGTH);
  append_lower_hex(seed, digits);

  // Derived before anything is written, so that a stored seed always gives a usable identity.
  auto identity = Identity::from_seed(seed);
  if (!identity) return identity;
  if (auto created = detail::create_home(home); !created) return std::unexpected(created.error());
  if (auto written = detail::write_whole_file(path, digits, detail::FileAccess::OwnerOnly);
      !written)
    return std::unexpected(written.error());
  return identity;
}

std::string identity_short_id(const Identity& identity) {
  std::string digits;
  append_lower_hex(std::span(identity.public_key()).first(4), digits);
  return digits.substr(0, 4) + "-" + digits.substr(4, 4);
}

}  // namespace zembril::profile
