// One directory per fuzz process holding the archive and the extraction's destination; after
// each extraction nothing else may exist in it or in the two directories above it, and no link
// inside the destination may point out of it.
#pragma once

#include <filesystem>

namespace zembril::fuzz {

class ZipSandbox {
 public:
  ZipSandbox();
  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& archive() const { return archive_; }
  const std::filesystem::path& destination() const { return destination_; }

  // Extracts the archive, checks that it stayed inside the destination, and removes the
  // destination again.
  void extract_and_check(unsigned threads) const;

 private:
  std::filesystem::path root_, archive_, destination_;
};

const ZipSandbox& zip_sandbox();

}  // namespace zembril::fuzz
