// Extraction of a downloaded ZIP archive into a fresh directory. Every entry is checked before
// anything is written, so a hostile archive can neither write outside the destination nor
// create a name that Windows could not hold.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace zembril {

struct ZipExtractError {
  enum class Kind {
    OpenFile,  // the archive file itself could not be opened: message is the system's text
    Archive,   // not a readable archive, an entry refused, or the extraction failed
  };
  Kind kind;
  std::string message;  // English, the reader's own wording
};

// Extracts the whole archive into destination, which is created (its parent must exist).
// Only stored and Deflate entries are read; encrypted entries fail. Entries keep their Unix
// permission bits masked to 0755; in an archive without Unix attributes the top-level
// zembril.exe is made executable. Symbolic links are created when their target stays inside
// destination and they are not chained through another link of the archive.
// threads = 0 picks a count from the machine; each worker has its own archive handle.
std::expected<void, ZipExtractError> extract_zip(const std::filesystem::path& archive,
                                                 const std::filesystem::path& destination,
                                                 unsigned threads = 0);

}  // namespace zembril
