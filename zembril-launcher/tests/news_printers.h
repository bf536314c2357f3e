// Readable test failures for changelog sections: GoogleTest finds these printers by ADL.
#pragma once

#include <ostream>

#include "news/changelog.h"

namespace zembril {

// Writes an entry or a section much like its C++ initialiser, the section's printer calling the
// entry's for each entry in order. Whatever is neither Heading nor Item is read as Paragraph, so
// another alternative needs its own branch or std::get throws.
inline void PrintTo(const NewsEntry& entry, std::ostream* out) {
  if (const auto* heading = std::get_if<Heading>(&entry)) {
    *out << "Heading{\"" << heading->title << "\", \"" << heading->subtitle << "\"}";
  } else if (const auto* item = std::get_if<Item>(&entry)) {
    *out << "Item{\"" << item->label << "\", \"" << item->text << "\"}";
  } else {
    *out << "Paragraph{\"" << std::get<Paragraph>(entry).text << "\"}";
  }
}

inline void PrintTo(const NewsSection& section, std::ostream* out) {
  *out << "{\"" << section.title << "\", {";
  for (const auto& entry : section.entries) {
    PrintTo(entry, out);
    *out << "; ";
  }
  *out << "}}";
}

}  // namespace zembril
