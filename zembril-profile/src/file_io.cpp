// The per-user file steps shared by every record: read as UTF-8, save into the home directory.
#include "file_io.h"

#include "zembril/profile/text.h"

namespace zembril::profile::detail {

std::optional<std::string> read_utf8_file(const std::filesystem::path& path) {
  auto content = read_regular_file(path, MAX_HOME_FILE_SIZE);
  if (!content || !is_valid_utf8(*content)) return std::nullopt;
  return content;
}

std::expected<void, std::string> save_home_file(const std::filesystem::path& home,
                                                std::string_view file_name,
                                                std::string_view content) {
  if (auto created = create_home(home); !created) return created;
  return write_whole_file(home / file_name, content);
}

}  // namespace zembril::profile::detail
