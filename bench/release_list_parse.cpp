// Reading a generated 10 MiB versions.json (about 20,000 releases with notes): parse, filter
// and sort, timed beside `jq length` on the same file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_dir.h"
#include "versions/release_list_fetch.h"
#include "versions/release_list_format.h"
#include "versions/version_rules.h"

namespace {

// Builds one JSON array that alternates two forms: even entries are objects with named fields, odd
// ones are five-element arrays in the order version, URL, checksum, size, notes. A little over 500
// bytes per entry, 20,000 times, gives the 10 MB.
std::string generated_list() {
  std::string text = "[";
  std::string notes;
  for (int i = 0; i < 360; ++i) notes.push_back(static_cast<char>('a' + i % 26));
  for (int i = 0; i < 20000; ++i) {
    // The last part is i itself, so no version repeats, while the first two wrap round and leave
    // the list unsorted: i = 1000 gives 6.96.1000 and i = 1001 gives 0.97.1001.
    const std::string version =
        std::to_string(i % 7) + "." + std::to_string(i % 113) + "." + std::to_string(i);
    if (i > 0) text += ",";
    if (i % 2 == 0) {
      // In a raw string \n stays a backslash and an n, the JSON escape; a real line break inside a
      // JSON string would be invalid.
      text +=
          R"({"version":")" + version + R"(","url":"https://releases.example/)" + version +
          R"(.zip","sha256":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef","size":)" +
          std::to_string(1000000 + i) + R"(,"notes":"# )" + version + R"(\n)" + notes + R"("})";
    } else {
      text += R"([")" + version + R"(","https://releases.example/)" + version +
              R"(.zip","0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",)" +
              std::to_string(1000000 + i) + R"(,"- )" + notes + R"("])";
    }
  }
  text += "]\n";
  return text;
}

// Built on the first call and shared by reference afterwards. main makes that call when it prints
// the size, so generating the text is not timed.
const std::string& list_text() {
  static const std::string text = generated_list();
  return text;
}

void BM_ParseFilterSort(benchmark::State& state) {
  const std::string& text = list_text();
  for (auto _ : state) {
    auto releases = zembril::parse_release_list(text);
    if (!releases) {
      state.SkipWithError(releases.error().c_str());
      // The lines below dereference the list, which a failed parse does not hold.
      break;
    }
    zembril::filter_release_list(*releases);
    zembril::sort_newest_first(*releases);
    benchmark::DoNotOptimize(releases->data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // The number generated, not a count of what the filter kept.
  state.counters["releases"] = 20000;
}
BENCHMARK(BM_ParseFilterSort)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
  const std::string& text = list_text();
  for (auto _ : state) {
    auto releases = zembril::parse_release_list(text);
    benchmark::DoNotOptimize(releases->data());
  }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_SortOnly(benchmark::State& state) {
  const auto parsed = *zembril::parse_release_list(list_text());
  zembril::ReleaseList releases;
  for (auto _ : state) {
    state.PauseTiming();
    // The sort works in place, so each iteration needs a fresh copy in file order; otherwise every
    // run after the first would sort a sorted list.
    releases = parsed;  // the previous copy is freed outside the timing too
    state.ResumeTiming();
    zembril::sort_newest_first(releases);
    benchmark::DoNotOptimize(releases.data());
  }
}
BENCHMARK(BM_SortOnly)->Unit(benchmark::kMillisecond);

void time_jq() {
  zembril::test::TempDir dir;
  const auto path = dir.path() / "versions.json";
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before jq opens it.
  std::ofstream(path, std::ios::binary) << list_text();
  const std::string command = "jq length '" + path.string() + "' > /dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const auto ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (status != 0)
    std::printf("jq length: not available (status %d)\n", status);
  else
    std::printf("jq length on the same %zu-byte file: %.1f ms\n", list_text().size(), ms);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("versions.json: %zu bytes, 20000 releases\n", list_text().size());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  time_jq();
  return 0;
}
