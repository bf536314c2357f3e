// The news card's per-frame step: rebuilds the application's news section when its key changed.
#pragma once

#include "launcher/launcher_app.h"

namespace zembril {

void refresh_news_cache(LauncherApp& app);

}  // namespace zembril
