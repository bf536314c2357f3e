// The news cache step of the main screen, on the application's own fields.
#include "ui/news_cache.h"

#include "news/news_refresh.h"
#include "versions/release_list_snapshot.h"

namespace zembril {

void refresh_news_cache(LauncherApp& app) {
  const ReleaseList releases = release_list_snapshot(app.release_slot);
  const bool sibling_present = app.sibling_game.has_value();
  const std::string shown =
      shown_news_version(app.settings.version, releases, app.installed, sibling_present);
  refresh_news_cache(app.news, shown, releases, sibling_present, app.home);
}

}  // namespace zembril
