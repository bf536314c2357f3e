// Reading one version's section out of a 1 MiB changelog (the news card's rebuild cost).
#include <benchmark/benchmark.h>

#include <string>

#include "news/changelog.h"

namespace {

// Whole sections are added, newest first, until the text holds at least 1 MiB, so it can end up to
// one section (about 750 bytes) past that size. Lines end in CRLF, and each section mixes a
// heading, a paragraph wrapped over two lines, a bold group line and eight list items.
std::string big_changelog() {
  std::string text = "# Les nouveautés de Zembril\r\n\r\nIntroduction.\r\n\r\n";
  for (int version = 500; text.size() < (1u << 20); --version) {
    text += "## 1." + std::to_string(version) + " — Une version\r\n\r\n";
    text += "Un paragraphe qui dit ce que la version apporte,\r\n  sur deux lignes.\r\n\r\n";
    text += "**Un groupe** avec un sous-titre\r\n";
    for (int item = 0; item < 8; ++item)
      text += "- **Nouveau** : une chose de plus, avec du `code` et des mots en **gras**.\r\n";
    text += "\r\n";
  }
  return text;
}

void BM_SectionOfLastVersion(benchmark::State& state) {
  const std::string text = big_changelog();
  for (auto _ : state) {
    // The oldest version: the whole text is searched, then its section read.
    benchmark::DoNotOptimize(zembril::news_section_for_version(text, "1.1"));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SectionOfLastVersion)->Unit(benchmark::kMillisecond);

// The case with nothing to find: the headings built above start with "1.", so "9.9" matches none.
// The text is made before the loop, which keeps its cost out of the timing.
void BM_SectionOfUnknownVersion(benchmark::State& state) {
  const std::string text = big_changelog();
  for (auto _ : state) benchmark::DoNotOptimize(zembril::news_section_for_version(text, "9.9"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SectionOfUnknownVersion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
