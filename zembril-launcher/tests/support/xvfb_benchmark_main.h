// The main of a benchmark that opens windows: runs the benchmarks on a private Xvfb.
#pragma once

#include <benchmark/benchmark.h>

#include "support/xvfb.h"

namespace zembril::test {

inline int run_benchmarks_under_xvfb(int argc, char** argv, int screen_width = 1280,
                                     int screen_height = 800) {
  Xvfb xvfb(/*with_window_manager=*/false, screen_width, screen_height);
  xvfb.use_in_this_process();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace zembril::test
