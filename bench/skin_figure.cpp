// Cost of one frame of the turning skin figure's geometry, and the heap allocations it makes
// (expected: the mesh's two vectors).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "skin/skin_figure.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// The replacement pair is malloc/free on both sides; GCC cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

static void BM_SkinFigureMesh(benchmark::State& state) {
  float yaw = 0;
  long before = 0, frames = 0;
  for (auto _ : state) {
    before = allocations.load(std::memory_order_relaxed);
    zembril::FigureMesh mesh = zembril::skin_figure_mesh({30, 36}, {288, 400}, yaw);
    benchmark::DoNotOptimize(mesh.vertices.data());
    yaw += 0.01f;
    ++frames;
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations.load(std::memory_order_relaxed) - before);
  }
  benchmark::DoNotOptimize(frames);
}
BENCHMARK(BM_SkinFigureMesh);

BENCHMARK_MAIN();
