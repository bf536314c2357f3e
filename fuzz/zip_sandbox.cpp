// The extraction sandbox of the ZIP fuzz targets.
#include "zip_sandbox.h"

#include <system_error>

#include "fuzz_support.h"
#include "platform/zip_extract.h"

namespace zembril::fuzz {
namespace {

namespace fs = std::filesystem;

bool inside(const fs::path& path, const fs::path& root) {
  const auto relative = path.lexically_normal().lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

void remove_tree(const fs::path& path) {
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(path, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path, ignored);
  check(!fs::exists(fs::symlink_status(path)), "the destination could be removed");
}

// Only `expected` lies in `directory`.
void check_alone(const fs::path& directory, const fs::path& expected) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error))
    check(entry.path().filename() == expected, "nothing is created above the destination");
  check(!error, "the sandbox can be listed");
}

}  // namespace

// Two directories above the sandbox, so that a climb of a few levels is seen as well.
ZipSandbox::ZipSandbox()
    : root_(temp_home() / "above" / "sandbox"),
      archive_(root_ / "archive.zip"),
      destination_(root_ / "destination") {
  fs::create_directories(root_);
}

void ZipSandbox::extract_and_check(unsigned threads) const {
  (void)extract_zip(archive_, destination_, threads);

  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root_, error)) {
    const auto name = entry.path().filename();
    check(name == archive_.filename() || name == destination_.filename(),
          "nothing is created beside the destination");
  }
  check(!error, "the sandbox can be listed");
  check_alone(root_.parent_path(), root_.filename());
  check_alone(temp_home(), root_.parent_path().filename());

  if (fs::exists(fs::symlink_status(destination_))) {
    check(fs::is_directory(fs::symlink_status(destination_)), "the destination is a directory");
    const fs::path real_root = fs::canonical(destination_);
    for (auto it = fs::recursive_directory_iterator(destination_, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_symlink(error)) continue;
      const fs::path target = fs::read_symlink(it->path(), error);
      const fs::path resolved = fs::weakly_canonical(it->path().parent_path() / target, error);
      // Links of the archive that point at each other, and targets with a name longer than the
      // system can look up, lead nowhere, so not outside either.
      if (error == std::errc::too_many_symbolic_link_levels ||
          error == std::errc::filename_too_long) {
        error.clear();
        continue;
      }
      check(inside(resolved, real_root), "a link points inside the destination");
    }
    check(!error, "the destination can be walked");
    remove_tree(destination_);
  }
}

const ZipSandbox& zip_sandbox() {
  static const ZipSandbox sandbox;
  return sandbox;
}

}  // namespace zembril::fuzz
