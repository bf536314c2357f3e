// The news card: "Nouveautés" with the section's title, then the section's entries in a
// scroll area that fills the rest of the card.
#pragma once

#include <cstddef>
#include <vector>

#include "news/changelog.h"
#include "ui/rich_text.h"

namespace zembril {

// The card's contents, drawn in the current window (the card's child area).
void news_card_ui(const NewsSection& section);

// The header row: "Nouveautés" and the section's title.
void news_header_ui(const NewsSection& section);

// Every entry of the section, in order, in the current window.
void show_news_entries(const NewsSection& section);

// One entry as one label wrapped at the available width, then a small gap.
void render_news_entry(const NewsEntry& entry);

// The pieces an entry is drawn with: texts, sizes and colours in order.
std::vector<RichPiece> news_entry_pieces(const NewsEntry& entry);
// The same pieces written into `into` from its start, reusing its elements and their texts;
// returns how many; elements past them are left as they were.
std::size_t news_entry_pieces_into(const NewsEntry& entry, std::vector<RichPiece>& into);

}  // namespace zembril
