// download_and_install against a real HTTPS server on loopback and real files in a temporary
// home: progress, digest, each failure with its message and what it leaves on disk, the swap.
#include "versions/install.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "support/forked_child.h"
#include "support/gzip.h"
#include "support/peak_memory.h"
#include "support/stall_server.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"
#include "support/test_https_server.h"
#include "support/test_zip.h"

namespace zembril {
namespace {

namespace fs = std::filesystem;
using test::zip_file;
using test::ZipEntry;

// Serves as both user and group id when the home is handed over and when the child drops root,
// because root would pass straight through the permission bits the swap tests rely on.
constexpr uid_t NOBODY = 65534;

// Compared as a whole, so the error must be this text alone, with no prefix or detail added.
constexpr const char* DAMAGED =
    "L'archive téléchargée est abîmée (son empreinte ne correspond pas) : réessaie.";

// EVP_Digest sets length to the bytes it really wrote (32 for SHA-256), so the span leaves out the
// rest of the larger buffer. The hex step is the launcher's own digest_to_hex, which the last test
// checks against fixed text.
std::string sha256_hex(std::string_view bytes) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), value, &length, EVP_sha256(), nullptr);
  return digest_to_hex(std::span(value, length));
}

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// fails when the file is missing.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A game archive bigger than several download chunks.
std::vector<ZipEntry> game_entries(const std::string& marker = "v1") {
  // Stored rather than compressed, so the archive itself exceeds 300000 bytes. Four chunks of
  // 65536 hold only 262144, so a download needs at least five, which the progress test counts on.
  ZipEntry big = zip_file("data/pack/blocks.bin", "");
  big.generated = test::GeneratedContent{300000, 7, false};
  big.method = test::ZipMethod::Store;
  // The marker goes into file contents and into one file name. A reinstall can therefore be
  // checked both for new contents and for the absence of a file that only the earlier marker
  // produced.
  return {zip_file("zembril.exe", "#!/bin/sh\necho " + marker + "\n", 0755),
          zip_file("NOTES.md", "## " + marker), test::zip_dir("data/"), big,
          zip_file("data/pack/" + marker + ".txt", marker)};
}

HttpOptions test_options() {
  HttpOptions options;
  options.extra_ca_file = test::shared_test_certificates().ca_file.string();
  options.connect_timeout = std::chrono::seconds(5);
  // Short, so that the silent-server case gives up long before that test's five-second ceiling.
  options.stall_timeout = std::chrono::milliseconds(300);
  return options;
}

// One callback as received; downloaded is the running count since the start of the attempt, not
// the size of a chunk.
struct Progress {
  std::uint64_t downloaded, total;
};

// Each test publishes an archive with serve or serve_zip, which returns a matching Release, then
// may spoil one field before calling install. That way a failure can be traced to the spoiled
// field. Afterwards the test looks at the result, at progress_ and at what remains under
// versions().
class Install : public ::testing::Test {
 protected:
  Install() {
    server_.on_get("/game.zip", [this](const httplib::Request&, httplib::Response& response) {
      // The handler runs on a server thread while the test thread may be replacing body_, so both
      // sides take the lock.
      std::lock_guard lock(mutex_);
      response.set_content(body_, "application/zip");
    });
    server_.on_get("/missing.zip", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
    });
    server_.start();
  }

  // Serves body and gives the release that names it.
  Release serve(std::string body, std::string version = "1.2.0") {
    // The digest and size must be taken before body is moved into body_ below; afterwards the
    // parameter no longer holds the archive.
    Release release{version, server_.url("/game.zip"), sha256_hex(body), body.size(), ""};
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    return release;
  }
  Release serve_zip(const std::vector<ZipEntry>& entries, std::string version = "1.2.0") {
    return serve(test::zip_bytes(entries), std::move(version));
  }

  std::expected<void, std::string> install(const Release& release) {
    // Tests that install several times in a loop must see only the latest attempt's calls.
    progress_.clear();
    return download_and_install(
        home_.path(), release,
        [this](std::uint64_t downloaded, std::uint64_t total) {
          progress_.push_back({downloaded, total});
        },
        test_options());
  }

  fs::path versions() const { return home_.path() / "versions"; }

  // What an attempt may leave besides the version directories: never the download file.
  void expect_no_download_file(const std::string& version = "1.2.0") {
    // symlink_status looks at the link itself. Plain exists would follow it and report a dangling
    // link as absent, hiding a leftover.
    EXPECT_FALSE(fs::exists(fs::symlink_status(versions() / (version + ".zip.part"))));
  }

  test::TempDir home_;
  test::TestHttpsServer server_;
  // Guards body_ only.
  std::mutex mutex_;
  std::string body_;
  std::vector<Progress> progress_;
};

TEST_F(Install, InstallsTheArchiveAndReportsGrowingProgress) {
  const Release release = serve_zip(game_entries());
  auto result = install(release);
  ASSERT_TRUE(result) << result.error();

  const fs::path dir = versions() / "1.2.0";
  EXPECT_EQ(read_file(dir / "NOTES.md"), "## v1");
  EXPECT_EQ(read_file(dir / "data/pack/v1.txt"), "v1");
  EXPECT_EQ(fs::file_size(dir / "data/pack/blocks.bin"), 300000u);
  // The archive entry carries mode 0755, so this shows that extraction applies the stored mode.
  EXPECT_TRUE((fs::status(dir / "zembril.exe").permissions() & fs::perms::owner_exec) !=
              fs::perms::none);
  // In order: the download file, the staging directory the archive is unpacked into, and the
  // previous version set aside during the swap.
  for (const char* leftover : {"1.2.0.zip.part", "1.2.0.part", "1.2.0.old"})
    EXPECT_FALSE(fs::exists(versions() / leftover)) << leftover;

  ASSERT_GE(progress_.size(), 5u) << "one call per chunk of at most 64 KiB";
  for (std::size_t i = 0; i < progress_.size(); ++i) {
    // The first call is measured from 0, so it is bounded too. The subtraction is unsigned: a
    // count that went backwards would wrap to a huge value and fail here.
    EXPECT_LE(progress_[i].downloaded - (i ? progress_[i - 1].downloaded : 0), 65536u);
    if (i) {
      EXPECT_GT(progress_[i].downloaded, progress_[i - 1].downloaded);
    }
    EXPECT_EQ(progress_[i].total, release.size);
  }
  EXPECT_EQ(progress_.back().downloaded, release.size);
}

TEST_F(Install, DownloadFileIsClosedOnExec) {
  const Release release = serve_zip(game_entries());
  // The links in /proc/self/fd show resolved paths, so a temporary directory reached through a
  // symlink would never match its unresolved name. Only the home is canonicalized, since the
  // download file does not exist yet.
  const fs::path download_file = fs::canonical(home_.path()) / "versions" / "1.2.0.zip.part";
  std::vector<int> flags;  // of the download file's descriptor, at every chunk
  // Calls the function directly instead of through install(), because the descriptor can only be
  // inspected from the progress callback, while the download file is still open.
  auto result = download_and_install(
      home_.path(), release,
      [&](std::uint64_t, std::uint64_t) {
        for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
          // A descriptor may be closed between the listing and this read, for example by a server
          // thread. The error overload then gives an empty path, which does not match, instead of
          // throwing.
          std::error_code error;
          if (fs::read_symlink(fd.path(), error) != download_file) continue;
          flags.push_back(::fcntl(std::stoi(fd.path().filename().string()), F_GETFD));
        }
      },
      test_options());
  ASSERT_TRUE(result) << result.error();
  // Without this, a search that never found the descriptor would let the loop below pass with
  // nothing checked.
  ASSERT_FALSE(flags.empty());
  for (int flag : flags) EXPECT_EQ(flag & FD_CLOEXEC, FD_CLOEXEC);
}

// The announced size only feeds the progress total; a wrong one does not fail the install. With
// size at a third of the body, total stays there until downloaded passes it and then follows
// downloaded. With size 0 it equals downloaded at every call, and with size 100000 too large it
// never moves.
TEST_F(Install, TotalFollowsTheLargerOfSizeAndDownloaded) {
  const std::string body = test::zip_bytes(game_entries());
  const struct {
    const char* what;
    std::uint64_t size;
  } cases[] = {{"server sends more than size", body.size() / 3},
               {"server sends less than size", body.size() + 100000},
               {"size unknown", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Release release = serve(body);
    // Changed after serve, so the digest still matches and only the announced size is wrong.
    release.size = c.size;
    ASSERT_TRUE(install(release));
    for (const auto& p : progress_) EXPECT_EQ(p.total, std::max(c.size, p.downloaded));
    EXPECT_EQ(progress_.back().downloaded, body.size());
  }
}

TEST_F(Install, DigestIsComparedWithoutCaseButWithoutTrimming) {
  Release release = serve_zip(game_entries());
  const std::string digest = release.sha256;
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Upper case is the one accepted variation. A space or newline on either end must count as a
  // mismatch, as must a digest of the right length but with other digits.
  const std::pair<std::string, bool> cases[] = {{upper, true},
                                                {digest + " ", false},
                                                {digest + "\n", false},
                                                {" " + digest, false},
                                                {std::string(64, '0'), false}};
  for (const auto& [sha, accepted] : cases) {
    SCOPED_TRACE(sha);
    release.sha256 = sha;
    auto result = install(release);
    if (accepted) {
      EXPECT_TRUE(result) << result.error();
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), DAMAGED);
    }
    expect_no_download_file();
  }
}

TEST_F(Install, InvalidVersionNameTouchesNothing) {
  for (const char* name : {"", ".1", "1a", "../1", "1/2", "1 "}) {
    SCOPED_TRACE(name);
    Release release = serve_zip(game_entries());
    // Set after serving, so everything but the name is valid and the name alone must stop the
    // install.
    release.version = name;
    auto result = install(release);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), std::string("Version invalide : ") + name);
    // The name is checked before even the versions directory is created. Since no iteration may
    // create it, the check stays meaningful for each following name.
    EXPECT_FALSE(fs::exists(versions()));
  }
}

TEST_F(Install, OddButValidNamesInstall) {
  // "1..2" has two dots in a row but is still a single path component, so it cannot climb out of
  // versions(). "007" must keep its zeros: the directory is named by the exact text, not by a
  // number.
  for (const char* name : {"1..2", "1.", "007"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(install(serve_zip(game_entries(), name)));
    EXPECT_TRUE(fs::is_regular_file(versions() / name / "zembril.exe"));
  }
}

TEST_F(Install, RequestFailureLeavesNoDownloadFile) {
  Release release = serve_zip(game_entries());
  release.url = server_.url("/missing.zip");
  auto result = install(release);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("Téléchargement impossible : ")) << result.error();
  EXPECT_NE(result.error().find("404"), std::string::npos) << result.error();
  expect_no_download_file();
  // is_empty throws on a missing path, so this also requires that the versions directory was
  // created before the request failed.
  EXPECT_TRUE(fs::is_empty(versions()));
}

TEST_F(Install, BodyCutShortOrStalledIsInterrupted) {
  // The header promises 1000000 bytes but only 5000 follow, so both endings come in the middle of
  // the body.
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n";
  const std::pair<test::StallServer::Then, const char*> cases[] = {
      {test::StallServer::Then::Close, "connection cut in the body"},
      {test::StallServer::Then::Stall, "server silent"}};
  for (const auto& [then, what] : cases) {
    SCOPED_TRACE(what);
    test::StallServer peer(head + std::string(5000, 'z'), then);
    Release release{"1.2.0", peer.url("/game.zip"), std::string(64, '0'), 1000000, ""};
    const auto start = std::chrono::steady_clock::now();
    auto result = install(release);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Téléchargement interrompu : ")) << result.error();
    // Some reason must follow the prefix; its wording is left open because it differs between a
    // cut and a silence.
    EXPECT_GT(result.error().size(), std::string("Téléchargement interrompu : ").size());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_FALSE(progress_.empty());
    // The bytes that did arrive were reported before the failure, so progress is not held back
    // until the body is complete.
    EXPECT_EQ(progress_.back().downloaded, 5000u);
    expect_no_download_file();
  }
}

TEST_F(Install, GzipEncodedDownloadIsDecodedAsItIsWritten) {
  // 100 MiB of zeros behind a gzip body of about 100 KB.
  constexpr std::size_t DECODED = std::size_t{100} << 20;
  // The fixture's handler sends body_ with no encoding header, so this case needs a server of its
  // own.
  test::TestHttpsServer bomb;
  const std::string wire = test::gzip_zeros(DECODED);
  bomb.on_get("/game.zip", [&](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    response.set_content(wire, "application/zip");
  });
  bomb.start();
  // The size is that of the compressed body, and the digest is wrong on purpose. Being told of the
  // mismatch means the whole body was decoded and written first.
  const Release release{"1.2.0", bomb.url("/game.zip"), std::string(64, '0'), wire.size(), ""};
  // Created once the compressed body exists, so the growth measured covers the install and not the
  // building of the test data.
  const test::PeakMemory memory;
  auto result = install(release);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), DAMAGED);
  // The download's one buffer and the client's window, not the decoded body.
  EXPECT_LT(memory.growth(), test::memory_bound(std::size_t{8} << 20));
  ASSERT_FALSE(progress_.empty());
  // Progress counts decoded bytes: 104857600 here, although the announced size is only that of the
  // compressed body.
  EXPECT_EQ(progress_.back().downloaded, DECODED);
  for (std::size_t i = 1; i < progress_.size(); ++i)
    EXPECT_LE(progress_[i].downloaded - progress_[i - 1].downloaded, 65536u);
  expect_no_download_file();
}

TEST_F(Install, DownloadNeverFollowsARedirectToPlainHttp) {
  test::TestHttpServer plain;
  const std::string body = test::zip_bytes(game_entries());
  plain.on_get("/game.zip", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(body, "application/zip");
  });
  plain.start();
  test::TestHttpsServer secure;
  secure.on_get("/game.zip", [&](const httplib::Request&, httplib::Response& response) {
    // Both servers offer the same path, and the target would deliver a valid archive, so only the
    // move from HTTPS to HTTP can make the download fail.
    response.set_redirect(plain.url("/game.zip"));
  });
  secure.start();
  // Gives a digest and size that match what the plain server sends; only the address is then
  // replaced.
  Release release = serve(body);
  release.url = secure.url("/game.zip");
  auto refused = install(release);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("Téléchargement impossible : ")) << refused.error();
  EXPECT_FALSE(fs::exists(versions() / "1.2.0"));
  expect_no_download_file();
  // A plain address from the start (a test build's) still installs.
  release.url = plain.url("/game.zip");
  // Same body, digest and plain server as the refused attempt, which shows that the redirect was
  // the cause of the refusal.
  auto installed = install(release);
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_TRUE(fs::is_regular_file(versions() / "1.2.0/zembril.exe"));
}

// These failures reach the caller as the bare system message, without the prefix that request and
// archive failures carry, hence the exact comparison.
TEST_F(Install, LocalFileFailuresGiveTheSystemText) {
  const Release release = serve_zip(game_entries());
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"versions is a file", [&] { std::ofstream(versions()) << "x"; }, "Not a directory"},
      {"download file cannot be created",
       [&] { fs::create_directories(versions() / "1.2.0.zip.part"); }, "Is a directory"},
      {"writing the download file fails",
       [&] {
         fs::create_directories(versions());
         // Opening /dev/full succeeds and each write to it fails with "no space", so the failure
         // comes from writing and not from creating the file.
         fs::create_symlink("/dev/full", versions() / "1.2.0.zip.part");
       },
       "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each arrangement needs a blank start, and the previous one may have left a file, a directory
    // or a link here; remove_all handles all three and deletes the link, not its target. The
    // leftover check waits until after the loop because the second case itself puts a directory at
    // the download path.
    fs::remove_all(versions());
    c.arrange();
    auto result = install(release);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.message);
    EXPECT_FALSE(fs::exists(versions() / "1.2.0"));
  }
  // The download file (here the link to /dev/full) is removed after a failed write.
  expect_no_download_file();
}

TEST_F(Install, UnreadableOrHostileArchivesFailWithTheReadersText) {
  const ZipEntry bzip2 = test::zip_bzip2_file("data/x.bin", "packed");
  const ZipEntry encrypted = test::zip_encrypted_file("data/x.bin", "secret");
  // Each entry is paired with a fragment of the expected reason. Drive letters, backslashes and
  // device names are refused here too, although they only have special meaning on Windows.
  const std::pair<ZipEntry, const char*> hostile[] = {
      {zip_file("../x", "out"), "parent directory"},
      {zip_file("/abs", "out"), "absolute path"},
      {zip_file("C:\\x", "out"), "absolute path"},
      {zip_file("CON.txt", "dev"), "reserved on Windows"},
      {test::zip_symlink("link", "../../x"), "leaves the destination"},
      {bzip2, "Compression method not supported"},
      {encrypted, "Encryption method not supported"},
  };
  for (const auto& [entry, text] : hostile) {
    SCOPED_TRACE(text);
    std::vector<ZipEntry> entries = game_entries();
    // Added after all the valid entries, so an extraction that checked entries one at a time would
    // already have written files when it reached this one.
    entries.push_back(entry);
    auto result = install(serve_zip(entries));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Archive illisible : entry ")) << result.error();
    EXPECT_NE(result.error().find(text), std::string::npos) << result.error();
    expect_no_download_file();
    EXPECT_FALSE(fs::exists(versions() / "1.2.0"));
    // Nothing was written at all: the checks come before the first file.
    EXPECT_TRUE(fs::is_empty(versions()));
  }
  // The digest matches, so the download is accepted and the failure has to come from opening the
  // archive.
  auto result = install(serve("this is no archive, yet its digest matches"));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Archive illisible : Not a zip archive");
  expect_no_download_file();
}

TEST_F(Install, ReinstallReplacesTheVersionWholeAndClearsLeftovers) {
  ASSERT_TRUE(install(serve_zip(game_entries("v1"))));
  // Imitates an install that was interrupted at different stages: half-unpacked staging, an old
  // version set aside and a partial download.
  fs::create_directories(versions() / "1.2.0.part/stale");
  std::ofstream(versions() / "1.2.0.part/stale/junk") << "junk";
  fs::create_directories(versions() / "1.2.0.old/older");
  std::ofstream(versions() / "1.2.0.zip.part") << "interrupted download";

  ASSERT_TRUE(install(serve_zip(game_entries("v2"))));
  const fs::path dir = versions() / "1.2.0";
  EXPECT_EQ(read_file(dir / "NOTES.md"), "## v2");
  EXPECT_FALSE(fs::exists(dir / "data/pack/v1.txt")) << "a file only the old version had";
  // Staging has to be emptied before unpacking; extracting over the leftover directory would carry
  // this one into the installed version.
  EXPECT_FALSE(fs::exists(dir / "stale"));
  std::vector<fs::path> left;
  for (const auto& item : fs::directory_iterator(versions())) left.push_back(item.path());
  // Comparing the full listing catches any leftover, whatever its name.
  EXPECT_EQ(left, std::vector<fs::path>{dir});
}

TEST_F(Install, ArchiveWithoutTopLevelGameKeepsTheOldVersion) {
  ASSERT_TRUE(install(serve_zip(game_entries("v1"))));
  // The game must be a regular file at the top level: the cases are no game at all, a game one
  // directory down, and a directory bearing the game's name.
  const std::vector<ZipEntry> cases[] = {
      {zip_file("NOTES.md", "no game")},
      {zip_file("bin/zembril.exe", "nested")},
      {test::zip_dir("zembril.exe/"), zip_file("zembril.exe/inside", "a folder")},
  };
  for (const auto& entries : cases) {
    SCOPED_TRACE(entries.front().name);
    auto result = install(serve_zip(entries));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "L'archive de la version 1.2.0 ne contient pas zembril.exe.");
    // The contents are checked before the swap, so a refused archive never displaces the installed
    // version.
    EXPECT_EQ(read_file(versions() / "1.2.0/NOTES.md"), "## v1");
    EXPECT_FALSE(fs::exists(versions() / "1.2.0.part"));
    expect_no_download_file();
  }
}

// Runs the install in a child process, after `prepare` there (which gives an error text or
// nothing); gives the outcome's text ("" on success).
std::string install_in_child(const fs::path& home, const Release& release,
                             const HttpOptions& options,
                             const std::function<std::optional<std::string>()>& prepare) {
  // The fork keeps lowered limits and dropped rights away from the test process. In turn, only the
  // returned text comes back: changes the child makes to variables are lost.
  return test::text_from_forked_child([&] {
    // A failed preparation is returned as ordinary text, so it breaks the caller's message
    // comparison instead of passing for a real outcome.
    if (auto error = prepare()) return *error;
    auto result = download_and_install(
        home, release, [](auto, auto) {}, options);
    return result ? std::string() : result.error();
  });
}

// Runs the install in a child process without root's rights, so that file permissions hold;
// gives the outcome's text ("" on success).
std::string install_as_unprivileged_child(const fs::path& home, Release release,
                                          const std::function<void()>& then_as_root) {
    const fs::path ca = home / "ca.pem";
    // Copied into the home so that the handover below gives it to the child's user; the original
    // may not be readable without root's rights.
    fs::copy_file(test::shared_test_certificates().ca_file, ca);
    // lchown changes a link itself rather than its target. The iterator does not yield the home
    // itself, which is why it is handed over separately afterwards.
    for (const auto& item : fs::recursive_directory_iterator(home))
      EXPECT_EQ(::lchown(item.path().c_str(), NOBODY, NOBODY), 0);
    EXPECT_EQ(::chown(home.c_str(), NOBODY, NOBODY), 0);
    // Must come after the handover, which would otherwise undo any ownership set here.
    then_as_root();
    HttpOptions options = test_options();
    options.extra_ca_file = ca.string();
    return install_in_child(home, release, options, []() -> std::optional<std::string> {
      // The group goes first: once the user id is no longer root's, the process may not change its
      // group any more.
      if (::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0) return std::nullopt;
      return "cannot drop rights";
    });
}

TEST_F(Install, FailedExtractionLeavesNoStagingDirectory) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a forked child of a threaded process cannot start threads under TSan";
#endif
    // An archive that is small to download but large once written, and damaged after the data
    // of its first entries: the extraction fails once it has written part of the version.
    std::vector<ZipEntry> entries = game_entries();
    // Eight MiB of zeros compress to very little. The archive has to stay under the 1 MiB file
    // limit of the second case, or the download would fail before extraction starts.
    entries.push_back(zip_file("data/pack/zeros.bin", std::string(8 << 20, '\0')));
    ZipEntry last = zip_file("data/z_last.bin", std::string(4096, 'g'));
    // Stored, so that its run of 'g' appears as is in the archive and can be found below.
    last.method = test::ZipMethod::Store;
    entries.push_back(last);
    const std::string good = test::zip_bytes(entries);
    std::string damaged = good;
    // The last match of 64 in a run of 4096 starts at offset 4032, and 100 less is 3932: still
    // inside the entry's data. Headers and sizes stay intact, so the archive opens normally.
    damaged[damaged.rfind(std::string(64, 'g')) - 100] = 'h';  // only its CRC sees it

    ASSERT_TRUE(install(serve_zip(game_entries("v1"))));
    const struct {
      const char* what;
      std::string body;
      std::function<std::optional<std::string>()> in_child;  // nothing: install in this process
      const char* message_start;
    } cases[] = {
        {"an entry is damaged", damaged, nullptr,
         "Archive illisible : entry \"data/z_last.bin\": CRC"},
        // The disk fills: no file may grow beyond 1 MiB, and the zeros need 8.
        {"the disk fills", good,
         []() -> std::optional<std::string> {
           // Both the soft and the hard limit are 1048576 bytes. blocks.bin, at 300000, still
           // fits, so part of the version is written before the zeros fail.
           const rlimit limit{1 << 20, 1 << 20};
           // By default SIGXFSZ would kill the child at the limit. Ignored, it lets the write fail
           // with an error that the install can report.
           if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
             return "cannot limit file sizes";
           return std::nullopt;
         },
         "Archive illisible : entry \"data/pack/zeros.bin\": File too large"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // serve computes the digest over the body as given, so even the damaged archive passes that
      // check and fails only during extraction.
      const Release release = serve(c.body);
      std::string message;
      if (c.in_child) {
        message = install_in_child(home_.path(), release, test_options(), c.in_child);
      } else {
        auto result = install(release);
        ASSERT_FALSE(result);
        message = result.error();
      }
      EXPECT_TRUE(message.starts_with(c.message_start)) << message;
      EXPECT_FALSE(fs::exists(versions() / "1.2.0.part")) << "the partial staging directory";
      EXPECT_EQ(read_file(versions() / "1.2.0/NOTES.md"), "## v1");
      expect_no_download_file();
    }
}

TEST_F(Install, FailedSwapKeepsTheOldVersion) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a forked child of a threaded process cannot start threads under TSan";
#endif
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the home to another user";
    const struct {
      const char* what;
      // Two steps are needed because the handover in between resets the owner of everything in the
      // home: contents are created first, special owners and modes are set last.
      std::function<void()> arrange;       // before the home goes to the child's user
      std::function<void()> then_as_root;  // after
      const char* message;
    } cases[] = {
        {"the old version cannot go aside",
         [&] {
           // An aside left behind that cannot be cleared.
           fs::create_directories(versions() / "1.2.0.old/locked");
           // Once its directory is read-only, the child cannot delete this file, so the aside
           // stays non-empty and the old version cannot be renamed onto it.
           std::ofstream(versions() / "1.2.0.old/locked/file") << "x";
         },
         [&] { fs::permissions(versions() / "1.2.0.old/locked", fs::perms(0555)); },
         "Directory not empty"},
        {"staging cannot be renamed, the old version comes back",
         [&] { fs::create_directories(versions() / "1.2.0.part"); },
         [&] {
           // A sticky versions directory and a staging directory of another owner: the old
           // version may move, staging may not.
           ASSERT_EQ(::chown(versions().c_str(), 0, 0), 0);
           // In a sticky directory owned by someone else, a user may rename only entries they own.
           // The installed version still belongs to the child's user, but staging now belongs to
           // root.
           ASSERT_EQ(::chown((versions() / "1.2.0.part").c_str(), 0, 0), 0);
           fs::permissions(versions(), fs::perms(01777));
           // Open to all, so the child can still unpack into staging and only the final rename
           // fails.
           fs::permissions(versions() / "1.2.0.part", fs::perms(0777));
         },
         "Operation not permitted"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // Still run as root, so the read-only directory from the first case does not stop the
      // cleanup.
      fs::remove_all(versions());
      ASSERT_TRUE(install(serve_zip(game_entries("v1"))));
      c.arrange();
      const Release release = serve_zip(game_entries("v2"));
      EXPECT_EQ(install_as_unprivileged_child(home_.path(), release, c.then_as_root), c.message);
      // In the second case the old version had already been moved aside, so finding it here means
      // it was moved back.
      EXPECT_EQ(read_file(versions() / "1.2.0/NOTES.md"), "## v1");
      EXPECT_TRUE(fs::is_regular_file(versions() / "1.2.0/zembril.exe"));
      expect_no_download_file();
      // copy_file refuses to overwrite an existing file, so the copy must go before the next case
      // makes its own.
      fs::remove(home_.path() / "ca.pem");
    }
}

TEST(DigestToHex, TwoLowercaseDigitsPerByte) {
    // 0x00 and 0x0f would lose a digit without zero padding, and 0xa0 and 0xff would go wrong if
    // bytes were treated as signed.
    const unsigned char bytes[] = {0x00, 0x0f, 0xa0, 0xff, 0x5c};
    EXPECT_EQ(digest_to_hex(bytes), "000fa0ff5c");
    // The well-known SHA-256 value for "abc" checks the helper that the other tests use to build
    // matching releases.
    EXPECT_EQ(sha256_hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace zembril
