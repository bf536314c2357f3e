// The growth of the process's resident memory over a stretch of a test, peak included: the
// kernel's high-water mark is reset when the value is made (Linux /proc).
#pragma once

#include <cstddef>

namespace zembril::test {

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
