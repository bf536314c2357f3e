// The growth of the process's resident memory over a stretch of a test, peak included: the
// kernel's high-water mark is reset when the value is made (Linux /proc).
#pragma once

#include <cstddef>

namespace zembril::test {

// A memory bound for this build: under ThreadSanitizer the resident size also counts the
// shadow it keeps of every byte the program touches, several times that byte.
constexpr std::size_t memory_bound(std::size_t bytes) {
#if defined(__SANITIZE_THREAD__)
  return bytes * 4;
#else
  return bytes;
#endif
}

class PeakMemory {
 public:
  // Resets the high-water mark and notes the resident size; throws when the kernel refuses.
  PeakMemory();

  // The highest resident size since construction, less the resident size at construction.
  std::size_t growth() const;

 private:
  std::size_t start_ = 0;
};

}  // namespace zembril::test
