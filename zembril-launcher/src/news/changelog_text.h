// The pieces the changelog reader is made of: line cutting, version headings and bold leads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembril {

// Lines cut at LF, each without its LF and one CR before it; no empty line after a final LF.
std::vector<std::string_view> changelog_lines(std::string_view text);

// "## <version> …": the first word after "## " is exactly `version`.
bool is_version_heading(std::string_view line, std::string_view version);

// Without every "**" (left to right, no overlap) and then without backticks.
std::string strip_markup(std::string_view text);

struct BoldLead {
  std::string lead;  // the text between a leading "**" and the next "**"; empty when none
  std::string rest;
  bool operator==(const BoldLead&) const = default;
};
// "**Survivre** : la faim" gives {"Survivre", "la faim"}.
BoldLead split_bold_lead(std::string_view text);

}  // namespace zembril
