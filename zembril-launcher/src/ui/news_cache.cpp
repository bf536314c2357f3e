// The news cache step of the main screen, on the application's own fields.
#include "ui/news_cache.h"

#include "news/news_refresh.h"
#include "versions/release_list_snapshot.h"
#include "versions/version_rules.h"

namespace zembril {

void refresh_news_cache(LauncherApp& app) {
  MainScreenBuffers& buffers = app.screen_buffers;
  release_list_snapshot_into(app.release_slot, buffers.releases);
  const bool sibling_present = app.sibling_game.has_value();
  if (!app.settings.version)
    merged_version_list_into(buffers.releases, app.installed, sibling_version(app.sibling_game),
                             buffers.merged);
  // The merged list is only read when no version is chosen.
  const std::string_view shown = shown_news_version(app.settings.version, buffers.merged);
  refresh_news_cache(app.news, shown, buffers.releases, sibling_present, app.home);
}

}  // namespace zembril
