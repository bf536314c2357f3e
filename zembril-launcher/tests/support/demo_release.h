// The demo release: a versions.json and ZIP archives of a small demo game, served over HTTPS on
// loopback. Shared by the launcher tests, the end-to-end test and the demo of scripts/run.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_https_server.h"
#include "versions/release.h"

namespace zembril::test {

// The file the demo game writes into its working directory, holding its version.
inline constexpr std::string_view DEMO_MARKER = "demo-played.txt";

struct DemoVersion {
  std::string version;
  double play_seconds = 3;  // how long the demo game runs
  int exit_code = 0;
};

// The versions of the demo of scripts/run: three, the newest is "1.2.0".
std::vector<DemoVersion> demo_versions();

// The demo zembril.exe: appends to logs/zembril.log, writes DEMO_MARKER, runs, ends.
std::string demo_game_script(const DemoVersion& version);
// A ZIP archive holding zembril.exe (mode 0755) and NOTES.md.
std::string demo_archive(const DemoVersion& version);

// Lowercase hexadecimal SHA-256 of bytes.
std::string sha256_hex(std::string_view bytes);
// The release list as the release server sends it.
std::string release_list_json(const ReleaseList& releases);

class DemoReleaseServer {
 public:
  // Serves /versions.json and /archives/<version>.zip; port 0 takes any free port.
  explicit DemoReleaseServer(const std::vector<DemoVersion>& versions, int port = 0);

  std::string base_url() const { return server_.base_url(); }
  // The list as served (in the order given).
  ReleaseList releases() const {
    std::lock_guard lock(mutex_);
    return releases_;
  }
  // Release list requests answered so far.
  int list_requests() const { return list_requests_.load(); }
  // Archive requests answered so far.
  int archive_downloads() const { return archive_downloads_.load(); }

 private:
  mutable std::mutex mutex_;
  ReleaseList releases_;
  std::map<std::string, std::string> archives_;  // path -> bytes
  std::atomic<int> list_requests_{0};
  std::atomic<int> archive_downloads_{0};
  TestHttpsServer server_;  // last: stopped before what its handlers read goes
};

}  // namespace zembril::test
