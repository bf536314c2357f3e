// Install speed and memory: download_and_install of a large generated archive over loopback
// HTTPS, beside the same work done by curl -o, sha256sum and unzip -q one after the other; and
// the memory of installing 100,000 tiny files beside unzip -q of the same archive.
// The large archive's size in MiB can be set with ZEMBRIL_BENCH_ARCHIVE_MIB (default 512).
// BM_InstallFromTheWindow does the same install from the launcher's real window under Xvfb,
// animating as it always does, timed from the play action to the installed directory: it
// should take at most 1.2 times BM_LauncherInstall, the install without a window.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>

#include "launcher/create_app.h"
#include "launcher/launcher_app.h"
#include "platform/gui_shell.h"
#include "support/demo_release.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"
#include "support/test_https_server.h"
#include "support/test_zip.h"
#include "support/xvfb.h"
#include "ui/fonts.h"
#include "ui/theme.h"
#include "versions/install.h"

namespace {

namespace fs = std::filesystem;
using namespace zembril;

// An archive, its server and the release naming it, made once per run.
struct Fixture {
  test::TempDir dir;
  fs::path archive = dir.path() / "game.zip";
  test::TestHttpsServer server;
  Release release;

  explicit Fixture(const std::vector<test::ZipEntry>& entries) {
    test::write_zip(archive, entries);

    server.on_get("/game.zip", [this](const httplib::Request&, httplib::Response& response) {
      auto file = std::make_shared<std::ifstream>(archive, std::ios::binary);
      response.set_content_provider(
          fs::file_size(archive), "application/zip",
          [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            std::vector<char> chunk(std::min<std::size_t>(length, 1 << 16));
            file->seekg(static_cast<std::streamoff>(offset));
            file->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            return sink.write(chunk.data(), static_cast<std::size_t>(file->gcount()));
          });
    });
    server.on_get("/versions.json", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(test::release_list_json({release}), "application/json");
    });
    server.start();
    release = Release{"9.9.9", server.url("/game.zip"), sha256_of_file(archive),
                      fs::file_size(archive), ""};
  }

  static std::string sha256_of_file(const fs::path& path) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount())
      EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), value, &length);
    return digest_to_hex(std::span(value, length));
  }
};

// A few thousand files: game code, compressible data and incompressible textures.
Fixture& large_archive() {
  static Fixture instance([] {
    const char* mib_text = std::getenv("ZEMBRIL_BENCH_ARCHIVE_MIB");
    const std::uint64_t total = (mib_text ? std::strtoull(mib_text, nullptr, 10) : 512) << 20;
    std::vector<test::ZipEntry> entries{test::zip_file("zembril.exe", "game", 0755)};
    const std::uint64_t files = 3000;
    for (std::uint64_t i = 0; i < files; ++i) {
      test::ZipEntry entry = test::zip_file(
          "packs/p" + std::to_string(i % 40) + "/asset" + std::to_string(i) + ".bin", "");
      const bool compressible = i % 2 == 0;
      // Sizes vary from a few KiB to a few MiB around the mean.
      const std::uint64_t size = (total / files) * (1 + (i * 7919) % 17) / 9;
      entry.generated = test::GeneratedContent{size, i, compressible};
      entry.method = compressible ? test::ZipMethod::Deflate : test::ZipMethod::Store;
      entry.level = 1;
      entries.push_back(entry);
    }
    return entries;
  }());
  return instance;
}

// 100,000 tiny files (about 10 MB): the memory of the extraction is then the entries' own.
Fixture& many_files_archive() {
  static Fixture instance([] {
    std::vector<test::ZipEntry> entries{test::zip_file("zembril.exe", "game", 0755)};
    for (std::uint64_t i = 0; i < 100000; ++i) {
      test::ZipEntry entry = test::zip_file(
          "packs/p" + std::to_string(i % 100) + "/block" + std::to_string(i) + ".json", "");
      entry.generated = test::GeneratedContent{100, i, true};
      entry.method = test::ZipMethod::Store;
      entries.push_back(entry);
    }
    return entries;
  }());
  return instance;
}

HttpOptions options() {
  HttpOptions result;
  result.extra_ca_file = test::shared_test_certificates().ca_file.string();
  return result;
}

std::uint64_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Samples the resident size while the install runs; reports the peak above the idle process.
class PeakMemory {
 public:
  // Freed memory goes back to the system first, so that the install cannot hide in it.
  PeakMemory() : idle_((::malloc_trim(0), resident_bytes())), peak_(idle_) {
    sampler_ = std::thread([this] {
      while (!stop_.load()) {
        peak_.store(std::max(peak_.load(), resident_bytes()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~PeakMemory() { stop(); }
  double stop() {
    if (sampler_.joinable()) {
      stop_.store(true);
      sampler_.join();
    }
    return static_cast<double>(peak_.load() - idle_) / (1 << 20);
  }

 private:
  std::uint64_t idle_;
  std::atomic<std::uint64_t> peak_;
  std::atomic<bool> stop_{false};
  std::thread sampler_;
};

void launcher_install(benchmark::State& state, Fixture& f) {
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    test::TempDir home;
    state.ResumeTiming();
    PeakMemory memory;
    auto result = download_and_install(
        home.path(), f.release, [](auto, auto) {}, options());
    peak = std::max(peak, memory.stop());
    if (!result) state.SkipWithError(result.error().c_str());
  }
  state.counters["peak_MiB_over_idle"] = peak;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.release.size));
}

// Runs the command under GNU time; gives its peak resident size in MiB, or a negative value when
// it failed. (A child forked from this process would count this process's own pages.)
double peak_of_command(const std::string& command, const fs::path& work) {
  const fs::path report = work / "time.txt";
  const std::string line = "/usr/bin/time -f %M -o '" + report.string() + "' " + command;
  if (std::system(line.c_str()) != 0) return -1;
  std::ifstream in(report);
  double kib = -1;
  in >> kib;
  return kib / 1024;
}

void curl_sha256sum_unzip(benchmark::State& state, Fixture& f) {
  for (auto _ : state) {
    state.PauseTiming();
    test::TempDir work;
    const std::string zip = (work.path() / "game.zip").string();
    const std::string command =
        "curl -s --fail --cacert '" + test::shared_test_certificates().ca_file.string() + "' -o '" +
        zip + "' '" + f.release.url + "' && sha256sum '" + zip + "' > /dev/null && unzip -q '" +
        zip + "' -d '" + (work.path() / "out").string() + "'";
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("the tools failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.release.size));
}

void BM_LauncherInstall(benchmark::State& state) {
  launcher_install(state, large_archive());
}
void BM_CurlSha256sumUnzip(benchmark::State& state) {
  curl_sha256sum_unzip(state, large_archive());
}
void BM_LauncherInstallManyFiles(benchmark::State& state) {
  launcher_install(state, many_files_archive());
}
// The peer for memory: unzip alone, extracting the same archive from the disk.
void BM_UnzipManyFiles(benchmark::State& state) {
  Fixture& f = many_files_archive();
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    test::TempDir work;
    state.ResumeTiming();
    peak = std::max(peak, peak_of_command("unzip -q '" + f.archive.string() + "' -d '" +
                                              (work.path() / "out").string() + "'",
                                          work.path()));
    if (peak < 0) state.SkipWithError("unzip failed");
  }
  state.counters["peak_MiB"] = peak;
}

// The launcher in its window: once the release list is in, the play action of the JOUER
// button; the clock stops at the first frame that finds the version installed.
class WindowInstallProbe : public ShellApp {
 public:
  WindowInstallProbe(const std::shared_ptr<GuiContext>& gui, LauncherConfig config, fs::path home,
                     double& seconds)
      : app_(gui, std::move(config)), home_(std::move(home)), seconds_(seconds) {
    app_.name_input = "Banc";
  }
  void update(const std::shared_ptr<GuiContext>& gui) override {
    using Clock = std::chrono::steady_clock;
    app_.update(gui);
    if (!clicked_) {
      if (std::holds_alternative<ReleasesLoaded>(*app_.release_slot.lock())) {
        clicked_ = Clock::now();
        app_.play(gui);
      }
    } else if (fs::exists(home_ / "versions" / "9.9.9")) {
      seconds_ = std::chrono::duration<double>(Clock::now() - *clicked_).count();
      glfwSetWindowShouldClose(glfwGetCurrentContext(), 1);
    }
  }

 private:
  LauncherApp app_;
  fs::path home_;
  double& seconds_;
  std::optional<std::chrono::steady_clock::time_point> clicked_;
};

// Argument: the software rasteriser's thread count, 0 for the shell's own choice (one per core
// is what Mesa takes by itself). Mesa reads the count once per process: run a case with a count
// in a process of its own (--benchmark_filter=rasteriser_threads:N).
void BM_InstallFromTheWindow(benchmark::State& state) {
  Fixture& f = large_archive();
  test::Xvfb xvfb;
  xvfb.use_in_this_process();
  if (state.range(0) > 0) {
    ::setenv("LP_NUM_THREADS", std::to_string(state.range(0)).c_str(), 1);
  } else {
    ::unsetenv("LP_NUM_THREADS");
  }
  for (auto _ : state) {
    test::TempDir home;
    ::setenv("ZEMBRIL_HOME", home.path().c_str(), 1);
    double seconds = 0;
    LauncherConfig config;
    config.release_base_url = f.server.base_url();
    config.http = options();
    auto result =
        run_gui_shell(launcher_window_options(), [&](const std::shared_ptr<GuiContext>& gui) {
          apply_launcher_theme(ImGui::GetStyle());
          load_launcher_fonts();
          return std::make_unique<WindowInstallProbe>(gui, config, home.path(), seconds);
        });
    if (!result) state.SkipWithError(result.error().c_str());
    state.SetIterationTime(seconds);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.release.size));
}

BENCHMARK(BM_InstallFromTheWindow)
    ->ArgName("rasteriser_threads")
    ->Arg(0)
    ->Arg(int(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(BM_LauncherInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CurlSha256sumUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LauncherInstallManyFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnzipManyFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
