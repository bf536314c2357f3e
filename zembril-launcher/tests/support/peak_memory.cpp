// Resident sizes from /proc/self/status; writing 5 to /proc/self/clear_refs resets VmHWM.
#include "support/peak_memory.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace zembril::test {
namespace {

// The value in bytes of one "Name:   123 kB" line of /proc/self/status.
std::size_t status_bytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t kib = 0;
  while (status >> key) {
    if (key == name + ":" && status >> kib) return kib * 1024;
    status.ignore(1 << 16, '\n');
  }
  throw std::runtime_error("peak memory: no " + name + " in /proc/self/status");
}

}  // namespace

PeakMemory::PeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  if (!(clear << "5" << std::flush)) throw std::runtime_error("peak memory: cannot reset VmHWM");
  start_ = status_bytes("VmRSS");
}

std::size_t PeakMemory::growth() const {
  const std::size_t peak = status_bytes("VmHWM");
  return peak > start_ ? peak - start_ : 0;
}

}  // namespace zembril::test
