// The demo release server of scripts/run: serves the demo versions over HTTPS on a loopback
// port with a CA generated for this run, written where the demo launcher build looks for it.
// Usage: zembril-demo-server PORT CA_FILE   (runs until interrupted)
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "support/demo_release.h"
#include "support/test_ca.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PORT CA_FILE\n", argv[0]);
    return 2;
  }
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);  // the server thread inherits the mask
  try {
    std::filesystem::copy_file(zembril::test::shared_test_certificates().ca_file, argv[2],
                               std::filesystem::copy_options::overwrite_existing);
    zembril::test::DemoReleaseServer server(zembril::test::demo_versions(), std::atoi(argv[1]));
    std::printf("demo release server: %s/versions.json (versions", server.base_url().c_str());
    for (const auto& release : server.releases()) std::printf(" %s", release.version.c_str());
    std::printf(")\n");
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop_signals, &signal);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo release server: %s\n", e.what());
    return 1;
  }
  return 0;
}
