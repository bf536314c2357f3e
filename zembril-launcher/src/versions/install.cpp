// download_and_install: request, sink with the digest in its write path, check, staged
// extraction, then the version directory swapped in with the old one kept aside until the end.
#include "versions/install.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "common/game_executable.h"
#include "platform/zip_extract.h"
#include "versions/version_rules.h"
#include "zembril/profile/text.h"

namespace zembril {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t CHUNK_SIZE = 65536;

std::unexpected<std::string> system_text(int error) {
  return std::unexpected(std::error_code(error, std::system_category()).message());
}

// Removes a path on every way out: the download file once the request was sent, the staging
// directory with all it holds once extraction began (moved into place, it is gone already).
class RemoveOnExit {
 public:
  enum class What { File, Tree };
  explicit RemoveOnExit(fs::path path, What what = What::File)
      : path_(std::move(path)), what_(what) {}
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;
  ~RemoveOnExit() {
    std::error_code ignored;
    if (what_ == What::Tree)
      fs::remove_all(path_, ignored);
    else
      fs::remove(path_, ignored);
  }

 private:
  fs::path path_;
  What what_;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct DigestFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Streams the body into the download file while hashing it; gives the digest's hex text.
std::expected<std::string, std::string> download(HttpStream& stream, const fs::path& file_path,
                                                 const Release& release,
                                                 const InstallProgressCallback& on_progress) {
  // Close-on-exec: a game started meanwhile must not hold the download file.
  File file(std::fopen(file_path.c_str(), "wbe"));
  if (!file) return system_text(errno);
  // Chunks are written whole; a second buffer would only copy them.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);

  std::unique_ptr<EVP_MD_CTX, DigestFree> digest(EVP_MD_CTX_new());
  if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
    return std::unexpected("SHA-256 unavailable");
  std::vector<char> buffer(CHUNK_SIZE);

  std::uint64_t downloaded = 0;
  for (;;) {
    auto n = stream.read(buffer);
    if (!n) return std::unexpected("Téléchargement interrompu : " + n.error());
    if (*n == 0) break;
    if (EVP_DigestUpdate(digest.get(), buffer.data(), *n) != 1)
      return std::unexpected("SHA-256 unavailable");
    if (std::fwrite(buffer.data(), 1, *n, file.get()) != *n) return system_text(errno);
    downloaded += *n;
    on_progress(downloaded, std::max(release.size, downloaded));
  }

  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(digest.get(), value, &length) != 1)
    return std::unexpected("SHA-256 unavailable");
  if (std::fclose(file.release()) != 0) return system_text(errno);
  return digest_to_hex(std::span(value, length));
}

// Moves staging into place as version_dir. An existing version goes aside first and comes
// back when the move fails, so the player never loses a working version.
std::expected<void, std::string> swap_into_place(const fs::path& staging,
                                                 const fs::path& version_dir,
                                                 const fs::path& aside) {
  std::error_code error;
  fs::remove_all(aside, error);  // left by an interrupted run
  const bool had_old = fs::exists(fs::symlink_status(version_dir, error));
  if (had_old) {
    fs::rename(version_dir, aside, error);
    if (error) return std::unexpected(error.message());
  }
  fs::rename(staging, version_dir, error);
  if (error) {
    std::string message = error.message();
    if (had_old) fs::rename(aside, version_dir, error);
    return std::unexpected(message);
  }
  if (had_old) fs::remove_all(aside, error);
  return {};
}

}  // namespace

std::string digest_to_hex(std::span<const unsigned char> digest) {
  std::string text;
  text.reserve(digest.size() * 2);
  profile::append_lower_hex(digest, text);
  return text;
}

std::expected<void, std::string> download_and_install(const fs::path& home, const Release& release,
                                                      const InstallProgressCallback& on_progress,
                                                      const HttpOptions& options) {
  if (!is_valid_version_name(release.version))
    return std::unexpected("Version invalide : " + release.version);

  const fs::path versions = home / "versions";
  std::error_code error;
  fs::create_directories(versions, error);
  if (error) return std::unexpected(error.message());

  const fs::path download_file = versions / (release.version + ".zip.part");
  const fs::path staging = versions / (release.version + ".part");
  const fs::path version_dir = versions / release.version;
  const fs::path aside = versions / (release.version + ".old");
  RemoveOnExit remove_download(download_file);

  {
    auto stream = HttpStream::open(release.url, options);
    if (!stream) return std::unexpected("Téléchargement impossible : " + stream.error());
    auto hex = download(*stream, download_file, release, on_progress);
    if (!hex) return std::unexpected(hex.error());
    if (!profile::equals_ignoring_ascii_case(*hex, release.sha256))
      return std::unexpected(
          "L'archive téléchargée est abîmée (son empreinte ne correspond pas) : réessaie.");
  }  // the response is dropped before the extraction

  fs::remove_all(staging, error);
  // A failed install leaves no partial staging directory: it may fill the disk.
  RemoveOnExit remove_staging(staging, RemoveOnExit::What::Tree);
  if (auto extracted = extract_zip(download_file, staging); !extracted) {
    if (extracted.error().kind == ZipExtractError::Kind::OpenFile)
      return std::unexpected(extracted.error().message);
    return std::unexpected("Archive illisible : " + extracted.error().message);
  }

  // Without the game at the top level, play would download this version again and again.
  if (!fs::is_regular_file(staging / GAME_EXECUTABLE, error))
    return std::unexpected("L'archive de la version " + release.version + " ne contient pas " +
                           std::string(GAME_EXECUTABLE) + ".");
  return swap_into_place(staging, version_dir, aside);
}

}  // namespace zembril
