// Changelog sections: the part of a Markdown changelog shown for one version.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zembril {

struct Heading {
  std::string title, subtitle;
  bool operator==(const Heading&) const = default;
};
struct Item {
  std::string label, text;
  bool operator==(const Item&) const = default;
};
struct Paragraph {
  std::string text;
  bool operator==(const Paragraph&) const = default;
};
using NewsEntry = std::variant<Heading, Item, Paragraph>;

struct NewsSection {
  std::string title;
  std::vector<NewsEntry> entries;
  bool operator==(const NewsSection&) const = default;
};

NewsSection news_section_for_version(std::string_view text, std::string_view version);

// The changelog compiled into the launcher.
extern const std::string_view BUILTIN_NOTES;

// versions/<version>/NOTES.md as UTF-8 text; nothing on any failure.
std::optional<std::string> read_installed_notes(const std::filesystem::path& home,
                                                std::string_view version);

}  // namespace zembril
