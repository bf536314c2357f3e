// The news card: "Nouveautés" with the section's title, then the section's entries in a
// scroll area that fills the rest of the card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "news/changelog.h"
#include "ui/rich_text.h"

namespace zembril {

// The section's entries laid out at one width, kept from frame to frame: a frame lays out again
// only when the section, the width or the fonts changed, and draws only what shows.
struct NewsLayout {
  struct Entry {
    std::vector<RichPiece> pieces;
    RichLayout layout;
    bool heading = false;
  };
  std::uint64_t revision = 0;  // of the section laid out; 0: none yet
  float width = -1;
  const ImFont* font = nullptr;        // the fonts the pieces point at
  std::uint64_t fonts_generation = 0;  // of their glyphs, as the layout measured them
  std::vector<Entry> entries;
  std::vector<float> bottoms;  // the entries' bottom edges from the list's top, with spacing
};

// The card's contents, drawn in the current window (the card's child area). `revision` names
// the section: it changes whenever the section does, and is never 0.
void news_card_ui(const NewsSection& section, std::uint64_t revision, NewsLayout& layout);

// The header row: "Nouveautés" and the section's title.
void news_header_ui(const NewsSection& section);

// Every entry of the section, in order, in the current window: each one label wrapped at the
// available width, then a small gap; headings have a space above.
void show_news_entries(const NewsSection& section, std::uint64_t revision, NewsLayout& layout);

// The pieces an entry is drawn with: texts, sizes and colours in order.
std::vector<RichPiece> news_entry_pieces(const NewsEntry& entry);

}  // namespace zembril
