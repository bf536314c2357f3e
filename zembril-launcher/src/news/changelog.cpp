// The changelog reader: cuts a Markdown-like changelog into the section of one version.
#include "news/changelog.h"

#include <optional>

#include "news/changelog_text.h"
#include "zembril/profile/text.h"

namespace zembril {
namespace {

// Turns changelog text into the title and entries of one section. A first pass over the lines
// finds out whether the wanted version has a heading; the second collects the section under it, or
// the first section when it has none. Each non-blank line there starts an entry or continues the
// previous one. Lines are views into the caller's text, while the returned title and entries own
// their strings.
constexpr std::string_view SECTION_MARK = "## ";
constexpr std::string_view BOLD_MARK = "**";
constexpr std::string_view ITEM_MARK = "- ";

bool is_section_line(std::string_view line) {
  return line.starts_with(SECTION_MARK);
}

}  // namespace

std::vector<std::string_view> changelog_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t feed = text.find('\n', begin);
    if (feed == std::string_view::npos) {
      lines.push_back(text.substr(begin));
      break;
    }
    std::string_view line = text.substr(begin, feed - begin);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    begin = feed + 1;
  }
  return lines;
}

bool is_version_heading(std::string_view line, std::string_view version) {
  if (!is_section_line(line)) return false;
  // Whole words are compared: for version 1.2, "## 1.2 beta" matches and "## 1.20" does not.
  const auto words = profile::split_white_space(line.substr(SECTION_MARK.size()));
  return !words.empty() && words.front() == version;
}

std::string strip_markup(std::string_view text) {
  std::string without_bold;
  without_bold.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    if (text.substr(pos).starts_with(BOLD_MARK)) {
      pos += BOLD_MARK.size();
    } else {
      without_bold += text[pos++];
    }
  }
  // Backticks go in a second pass, after the bold marks, so "*`*" ends up as "**" instead of
  // vanishing.
  std::string result;
  result.reserve(without_bold.size());
  for (char c : without_bold) {
    if (c != '`') result += c;
  }
  return result;
}

BoldLead split_bold_lead(std::string_view text) {
  if (!text.starts_with(BOLD_MARK)) return {"", strip_markup(text)};
  const std::size_t close = text.find(BOLD_MARK, BOLD_MARK.size());
  // An unclosed mark gives no lead, and the whole text becomes the rest.
  if (close == std::string_view::npos) return {"", strip_markup(text)};

  std::string_view rest = text.substr(close + BOLD_MARK.size());
  while (std::size_t length = profile::white_space_length_at(rest, 0)) rest.remove_prefix(length);
  while (rest.starts_with(':')) rest.remove_prefix(1);
  return {strip_markup(text.substr(BOLD_MARK.size(), close - BOLD_MARK.size())),
          strip_markup(profile::trim_white_space(rest))};
}

NewsSection news_section_for_version(std::string_view text, std::string_view version) {
  const auto lines = changelog_lines(text);
  bool has_target = false;
  for (std::string_view line : lines) {
    if (is_version_heading(line, version)) {
      has_target = true;
      break;
    }
  }

  std::optional<std::string> title;
  std::vector<NewsEntry> entries;
  // True at the section's start and after an empty line, when the next line may not continue an
  // earlier entry.
  bool blank = true;
  for (std::string_view line : lines) {
    if (is_section_line(line)) {
      // A set title means the section is already being read, so the next section line ends it,
      // even one repeating the version.
      if (title) break;
      if (has_target && !is_version_heading(line, version)) continue;
      title = std::string(profile::trim_white_space(line.substr(SECTION_MARK.size())));
      blank = true;
      continue;
    }
    if (!title) continue;

    const std::string_view t = profile::trim_white_space(line);
    if (t.empty()) {
      blank = true;
      continue;
    }
    if (t.starts_with(ITEM_MARK)) {
      auto [label, rest] = split_bold_lead(t.substr(ITEM_MARK.size()));
      entries.emplace_back(Item{std::move(label), std::move(rest)});
    } else if (t.starts_with(BOLD_MARK) && blank) {
      // Bold text right below an item or paragraph, with no blank line between, does not get here
      // and is joined to that entry.
      auto [lead, rest] = split_bold_lead(t);
      entries.emplace_back(Heading{std::move(lead), std::move(rest)});
    } else if (entries.empty() || blank || std::holds_alternative<Heading>(entries.back())) {
      entries.emplace_back(Paragraph{strip_markup(t)});
    } else {
      // The branch above takes every line after a Heading, so an entry that is not an Item is a
      // Paragraph here. "- a" followed by "b" gives one item with the text "a b".
      std::string& continued = std::holds_alternative<Item>(entries.back())
                                   ? std::get<Item>(entries.back()).text
                                   : std::get<Paragraph>(entries.back()).text;
      continued += ' ';
      continued += strip_markup(t);
    }
    blank = false;
  }
  return {title.value_or(""), std::move(entries)};
}

}  // namespace zembril
