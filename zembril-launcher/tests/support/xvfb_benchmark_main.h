// The main of a benchmark that opens windows: runs the benchmarks on a private Xvfb.
#pragma once

#include <benchmark/benchmark.h>

#include "support/xvfb.h"

namespace zembril::test {

inline int run_benchmarks_under_xvfb(int argc, char** argv) {
  Xvfb xvfb;
  xvfb.use_in_this_process();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zembril::test
