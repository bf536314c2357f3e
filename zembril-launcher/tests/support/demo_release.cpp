// The demo release: archives of a small demo game and the list that names them.
#include "support/demo_release.h"

#include <openssl/evp.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "support/test_zip.h"
#include "versions/install.h"

namespace zembril::test {

// Newest first. Each version plays for 4 seconds and ends with exit code 0.
std::vector<DemoVersion> demo_versions() {
  return {{"1.2.0", 4.0, 0}, {"1.1.0", 4.0, 0}, {"1.0.0", 4.0, 0}};
}

std::string demo_game_script(const DemoVersion& version) {
  char seconds[32];
  // Two decimals are kept, so 4.0 becomes "sleep 4.00" in the script.
  std::snprintf(seconds, sizeof seconds, "%.2f", version.play_seconds);
  // The paths are relative, so the traces land in the directory the game is started from. The log
  // is appended to and keeps earlier runs, while the marker is overwritten and names only the last
  // version started.
  return "#!/bin/sh\n"
         "# Zembril demo game " + version.version + ": leaves a trace, plays a while, ends.\n"
         "mkdir -p logs\n"
         "echo \"Zembril " + version.version + " started in $(pwd)\" >> logs/zembril.log\n"
         "echo " + version.version + " > " + std::string(DEMO_MARKER) + "\n"
         "sleep " + seconds + "\n"
         "echo \"Zembril " + version.version + " ended\" >> logs/zembril.log\n"
         "exit " + std::to_string(version.exit_code) + "\n";
}

std::string demo_archive(const DemoVersion& version) {
  // The entry named zembril.exe is really a shell script; its first line and its executable mode
  // let the system run it directly.
  return zip_bytes({
      zip_file("zembril.exe", demo_game_script(version), 0755),
      zip_file("NOTES.md", "# Les nouveautés de Zembril\r\n\r\n## " + version.version +
                               " — Démo\r\n\r\n- **Démo** : une version de démonstration.\r\n"),
  });
}

std::string sha256_hex(std::string_view bytes) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), value, &length, EVP_sha256(), nullptr);
  // EVP_Digest sets length to 32 for SHA-256, so only that part of the larger buffer is converted,
  // giving 64 hexadecimal digits.
  return digest_to_hex(std::span(value, length));
}

std::string release_list_json(const ReleaseList& releases) {
  nlohmann::json list = nlohmann::json::array();
  for (const Release& release : releases) {
    nlohmann::json entry = {{"version", release.version},
                            {"url", release.url},
                            {"sha256", release.sha256},
                            {"size", release.size}};
    // The key is left out when there are no notes, instead of being sent as an empty value.
    if (!release.notes.empty()) entry["notes"] = release.notes;
    list.push_back(entry);
  }
  return list.dump(2);
}

// Archives and list entries are built first, then the handlers are registered, then the server
// starts. The handlers keep a pointer to this object, so it must stay at the same address while
// the server runs.
DemoReleaseServer::DemoReleaseServer(const std::vector<DemoVersion>& versions, int port) {
  for (const DemoVersion& version : versions) {
    std::string path = "/archives/" + version.version + ".zip";
    std::string bytes = demo_archive(version);
    // The digest and the size must be taken here, before the next line moves the bytes away. The
    // address stays empty until the port is known.
    releases_.push_back(Release{version.version, {}, sha256_hex(bytes), bytes.size(), {}});
    archives_.emplace(std::move(path), std::move(bytes));
  }
  server_.on_get("/versions.json", [this](const httplib::Request&, httplib::Response& response) {
    // Guards the list, whose addresses the constructor fills in after the server has started.
    std::lock_guard lock(mutex_);
    response.set_content(release_list_json(releases_), "application/json");
    ++list_requests_;
  });
  server_.on_get(R"(/archives/[0-9.]+\.zip)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                   // Read without the lock: the map is filled before the server starts and not
                   // changed afterwards. Its keys are the request paths, such as
                   // /archives/1.2.0.zip.
                   auto archive = archives_.find(request.path);
                   if (archive == archives_.end()) {
                     response.status = 404;
                     return;
                   }
                   // Counted only once the archive is found, so a 404 leaves the counter alone.
                   ++archive_downloads_;
                   response.set_content(archive->second, "application/zip");
                 });
  server_.start(port);
  // The addresses are known once the port is.
  std::lock_guard lock(mutex_);
  for (Release& release : releases_)
    release.url = server_.url("/archives/" + release.version + ".zip");
}

}  // namespace zembril::test
