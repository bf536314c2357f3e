// What the main screen draws in one frame and how it reports what the player did. The
// application makes the view at the top of each frame from its own fields and short slot locks;
// the cards draw from it and hand every request of the player to PlayerActions, which carries it
// out (files, dialog, threads) at once, so that its effect shows in the same frame.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/shared_slot.h"
#include "news/changelog.h"
#include "platform/gui_context.h"
#include "ui/main_screen_buffers.h"
#include "ui/news_card.h"
#include "ui/version_menu.h"
#include "versions/install_progress.h"
#include "zembril/profile/settings.h"

namespace zembril {

class PlayerActions {
 public:
  virtual ~PlayerActions() = default;
  virtual void choose_skin() = 0;    // "Choisir un skin…"
  virtual void reset_skin() = 0;     // "Par défaut"
  virtual void save_settings() = 0;  // the version or the console option changed this frame
  virtual void play() = 0;           // the play button acted
};

// References into the application's fields: what an action changes shows at once.
struct MainScreenView {
  float seconds = 0;  // since the launcher started: the clock of the animations
  bool game_running = false;
  bool install_in_progress = false;
  std::string& name_input;              // edited in place by the name field
  profile::LauncherSettings& settings;  // edited in place by the version row and console box
  const std::string& status;
  const std::shared_ptr<Texture>& skin_texture;
  const bool& custom_skin;
  const std::string& identity_short_id;  // empty without an identity
  const VersionMenu& versions;
  const NewsSection& news;
  std::uint64_t news_revision;  // changes whenever the section does
  NewsLayout& news_layout;      // the section laid out, kept from frame to frame
  // The settings card keeps it locked while it draws its last row, so the row shows one job.
  const SharedSlot<InstallJob>& install_slot;
  MainScreenBuffers& buffers;  // working buffers, kept only for their capacity
};

}  // namespace zembril
