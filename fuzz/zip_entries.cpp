// The ZIP extraction on archives built from a list of entries, one per input line:
//   <kind><name>[TAB<content or link target>]
// kind: f file, d directory, l symbolic link, w file without Unix attributes (as made on
// Windows); in upper case the entry is stored uncompressed with mode 0755, else deflated 0644.
// A name or target starting with "@" starts instead with the absolute path of a place beside
// the destination, so that an absolute path that escaped would be seen.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "support/test_zip.h"
#include "zip_sandbox.h"

namespace {

using zembril::test::ZipEntry;

std::string expand(std::string_view text, const std::string& outside) {
  if (!text.starts_with('@')) return std::string(text);
  return outside + std::string(text.substr(1));
}

std::vector<ZipEntry> decode_entries(std::string_view input, const std::string& outside) {
  constexpr std::size_t MAX_ENTRIES = 64;
  std::vector<ZipEntry> entries;
  for (std::size_t begin = 0; begin < input.size() && entries.size() < MAX_ENTRIES;) {
    const std::size_t feed = input.find('\n', begin);
    const std::size_t end = feed == std::string_view::npos ? input.size() : feed;
    std::string_view line = input.substr(begin, end - begin);
    begin = end + 1;
    if (line.empty()) continue;

    const char kind = line.front();
    line.remove_prefix(1);
    const std::size_t tab = line.find('\t');
    const std::string name = expand(line.substr(0, tab), outside);
    const std::string rest =
        tab == std::string_view::npos ? std::string() : expand(line.substr(tab + 1), outside);
    const bool upper = kind >= 'A' && kind <= 'Z';
    const std::uint32_t mode = upper ? 0755 : 0644;

    ZipEntry entry;
    switch (kind | 0x20) {
      case 'd': entry = zembril::test::zip_dir(name, mode); break;
      case 'l': entry = zembril::test::zip_symlink(name, rest); break;
      case 'w': entry = zembril::test::zip_windows_file(name, rest); break;
      default: entry = zembril::test::zip_file(name, rest, mode); break;
    }
    if (upper) entry.method = zembril::test::ZipMethod::Store;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& sandbox = zembril::fuzz::zip_sandbox();
  static const std::string outside = (sandbox.root() / "outside").string();
  const auto entries = decode_entries(zembril::fuzz::as_text(data, size), outside);
  try {
    zembril::test::write_zip(sandbox.archive(), entries);
  } catch (const std::runtime_error&) {
    return 0;  // libzip would not write this list (a name it refuses, two equal names, …)
  }
  sandbox.extract_and_check(2);
  return 0;
}
