// Tests of FIFOs, sparse and oversized files in the place of launcher.toml, profile.toml and
// identity.key: loading gives the defaults (or a new identity) at once and never fills memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>

#include "temp_home.h"
#include "zembril/profile/file_read.h"
#include "zembril/profile/identity.h"
#include "zembril/profile/profile.h"
#include "zembril/profile/settings.h"
#include "zembril/profile/text.h"

namespace zembril::profile {
namespace {

using namespace std::chrono_literals;
using test::read_file;
using test::TempHome;
using test::write_file;

// The largest per-user file that is read.
constexpr std::size_t LIMIT = 1024 * 1024;
constexpr off_t SPARSE_SIZE = off_t{64} << 30;

bool is_a_fifo(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Runs `call` on its own thread and tells whether it returned within a second. A call that waits
// on the FIFO is then released (opening both ends wakes a blocked open), so a test fails instead
// of hanging.
bool returns_at_once(const std::filesystem::path& fifo, const std::function<void()>& call) {
  auto done = std::async(std::launch::async, call);
  const bool at_once = done.wait_for(1s) == std::future_status::ready;
  while (done.wait_for(50ms) != std::future_status::ready) {
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  done.get();
  return at_once;
}

// A write into a FIFO whose reader went away must not end the test process.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
  ~IgnoreSigpipe() { std::signal(SIGPIPE, previous_); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  void (*previous_)(int);
};

struct HomeFile {
  std::string_view name;
  // Loads the file from `home` and tells whether the result is the one for an unusable file.
  std::function<bool(const std::filesystem::path& home)> loads_as_unusable;
};

const HomeFile TOML_FILES[] = {
    {"launcher.toml",
     [](const std::filesystem::path& home) { return load_settings(home) == LauncherSettings{}; }},
    {"profile.toml",
     [](const std::filesystem::path& home) { return load_profile(home) == Profile{}; }},
};

TEST(SpecialHomeFiles, AFifoLoadsTheDefaultsAtOnceAndStays) {
  IgnoreSigpipe ignore;
  for (const auto& file : TOML_FILES) {
    SCOPED_TRACE(file.name);
    TempHome home;
    const auto path = home.path() / file.name;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    bool unusable = false;
    EXPECT_TRUE(returns_at_once(path, [&] { unusable = file.loads_as_unusable(home.path()); }));
    EXPECT_TRUE(unusable);
    EXPECT_TRUE(is_a_fifo(path));
  }
}

TEST(SpecialHomeFiles, ASaveIntoAFifoNobodyReadsFailsAtOnce) {
  IgnoreSigpipe ignore;
  const std::function<std::expected<void, std::string>(const std::filesystem::path&)> saves[] = {
      [](const std::filesystem::path& home) { return save_settings(LauncherSettings{}, home); },
      [](const std::filesystem::path& home) { return save_profile(Profile{}, home); },
  };
  for (std::size_t i = 0; i < std::size(saves); ++i) {
    SCOPED_TRACE(TOML_FILES[i].name);
    TempHome home;
    const auto path = home.path() / TOML_FILES[i].name;
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    std::expected<void, std::string> saved;
    EXPECT_TRUE(returns_at_once(path, [&] { saved = saves[i](home.path()); }));
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), std::make_error_code(std::errc::no_such_device_or_address).message());
  }
}

TEST(SpecialHomeFiles, ASparseHugeFileLoadsTheDefaultsAndIsLeftAlone) {
  for (const auto& file : TOML_FILES) {
    SCOPED_TRACE(file.name);
    TempHome home;
    const auto path = home.path() / file.name;
    write_file(path, "console = true\nname = \"Aline\"\n");
    ASSERT_EQ(::truncate(path.c_str(), SPARSE_SIZE), 0);
    EXPECT_TRUE(file.loads_as_unusable(home.path()));
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(SPARSE_SIZE));
  }
}

TEST(SpecialHomeFiles, AFileIsReadUpToTheSizeLimit) {
  // Valid content padded with a comment to the limit, and one byte past it.
  const std::string head = "console = true\nname = \"Aline\"\n#";
  for (const std::size_t size : {LIMIT, LIMIT + 1}) {
    SCOPED_TRACE(size);
    TempHome home;
    std::string text = head + std::string(size - head.size() - 1, 'x') + "\n";
    ASSERT_EQ(text.size(), size);
    write_file(home.path() / "launcher.toml", text);
    write_file(home.path() / "profile.toml", text);
    const bool within = size <= LIMIT;
    EXPECT_EQ(load_settings(home.path()).console, within);
    EXPECT_EQ(load_profile(home.path()).name, within ? "Aline" : DEFAULT_PLAYER_NAME);
  }
}

TEST(SpecialHomeFiles, AHugeIdentityFileIsReplacedByANewIdentity) {
  TempHome home;
  const auto path = home.path() / "identity.key";
  write_file(path, "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
  ASSERT_EQ(::truncate(path.c_str(), SPARSE_SIZE), 0);
  const auto made = load_or_create_identity(home.path());
  ASSERT_TRUE(made.has_value()) << made.error();
  std::string digits;
  append_lower_hex(made->secret(), digits);
  EXPECT_EQ(read_file(path), digits);
}

TEST(SpecialHomeFiles, AFifoIdentityFileIsNeitherWaitedOnNorWrittenInto) {
  // Not a file, so a new identity is made; it cannot be stored in the FIFO's place, which gives
  // the system's error at once, as a directory there does.
  IgnoreSigpipe ignore;
  TempHome home;
  const auto path = home.path() / "identity.key";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::expected<Identity, std::string> made = std::unexpected("not called");
  EXPECT_TRUE(returns_at_once(path, [&] { made = load_or_create_identity(home.path()); }));
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error(), std::make_error_code(std::errc::no_such_device_or_address).message());
  EXPECT_TRUE(is_a_fifo(path));
}

TEST(OpenReadStream, IsCloseOnExecAndReadsTheFile) {
  // The game is started from the same process: a stream open meanwhile must not reach it.
  TempHome home;
  write_file(home.path() / "skin.png", "bytes");
  auto stream = open_read_stream(home.path() / "skin.png");
  ASSERT_TRUE(stream.has_value()) << stream.error();
  EXPECT_NE(::fcntl(::fileno(*stream), F_GETFD) & FD_CLOEXEC, 0);
  char read[8] = {};
  EXPECT_EQ(std::fread(read, 1, sizeof read, *stream), 5u);
  std::fclose(*stream);

  const auto missing = open_read_stream(home.path() / "absent.png");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), std::make_error_code(std::errc::no_such_file_or_directory).message());
}

}  // namespace
}  // namespace zembril::profile
