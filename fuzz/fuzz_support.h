// What the fuzz targets share: a failed property ends the run, the inputs that readers take
// from a file are written into one temporary home per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zembril::fuzz {

// Prints `what` and aborts when `holds` is false, so the fuzzer keeps the input.
void check(bool holds, const char* what);

// A fresh temporary directory made on first use and removed at exit.
const std::filesystem::path& temp_home();

// Replaces the file at `path` with exactly these bytes.
void write_file(const std::filesystem::path& path, std::string_view bytes);

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace zembril::fuzz
