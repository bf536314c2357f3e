// The changelog reader: the first line of the input names the version, the rest is NOTES.md.
// The section is read for that version and for the first version heading of the text, so that
// most inputs reach a section; the file is also read back from an installed version.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "fuzz_support.h"
#include "news/changelog.h"
#include "news/changelog_text.h"
#include "zembril/profile/text.h"

namespace {

void read_section(std::string_view text, std::string_view version) {
  const zembril::NewsSection section = zembril::news_section_for_version(text, version);
  (void)section;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zembril;
  const std::string_view input = fuzz::as_text(data, size);
  const std::size_t feed = input.find('\n');
  const std::string_view version = input.substr(0, feed);
  const std::string_view text =
      feed == std::string_view::npos ? std::string_view{} : input.substr(feed + 1);

  read_section(text, version);
  for (std::string_view line : changelog_lines(text)) {
    if (!line.starts_with("## ")) continue;
    const auto words = profile::split_white_space(line.substr(3));
    if (!words.empty()) read_section(text, words.front());
    break;
  }
  read_section(BUILTIN_NOTES, version);

  const auto& home = fuzz::temp_home();
  static const bool made = std::filesystem::create_directories(home / "versions" / "1.0");
  (void)made;
  fuzz::write_file(home / "versions" / "1.0" / "NOTES.md", text);
  const auto notes = read_installed_notes(home, "1.0");
  fuzz::check(notes.has_value() == profile::is_valid_utf8(text) && (!notes || *notes == text),
              "installed notes are the file's text exactly when it is UTF-8");
  return 0;
}
