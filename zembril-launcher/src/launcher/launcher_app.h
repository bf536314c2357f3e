// The application object: everything the launcher holds, built once at start-up and updated
// once per drawn frame on the UI thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/shared_slot.h"
#include "game/game_state.h"
#include "news/news_cache.h"
#include "platform/gui_context.h"
#include "platform/http_client.h"
#include "ui/main_screen_view.h"
#include "ui/version_menu.h"
#include "versions/install_progress.h"
#include "versions/release_list_state.h"
#include "versions/sibling_game.h"
#include "zembril/profile/identity.h"
#include "zembril/profile/profile.h"
#include "zembril/profile/settings.h"

namespace zembril {

// Where the launcher looks outside itself: the executable's build settings in the program,
// loopback servers and temporary files in tests.
struct LauncherConfig {
  std::string release_base_url;  // scheme and host of the release server
  HttpOptions http;
  // The launcher executable the sibling game is searched beside; absent: the running one.
  std::optional<std::filesystem::path> launcher_exe;
};

class LauncherApp {
 public:
  LauncherApp(std::shared_ptr<GuiContext> gui, LauncherConfig config);

  // One frame: game end, finished install, repaint policy, auto-play, main screen.
  void update(const std::shared_ptr<GuiContext>& gui);
  // Step 2 of update: takes a job that is Done or Failed out of the install slot.
  std::optional<InstallProgress> take_finished_install();
  // The play action (UI thread). Starts nothing while a game runs or an install job is in the
  // slot.
  void play(const std::shared_ptr<GuiContext>& gui);
  // Custom skin.png first, else the sibling game's default skin; sets custom_skin and skin_texture.
  void reload_skin_preview(const std::shared_ptr<GuiContext>& gui);
  // What the main screen draws this frame; brings the version menu and the news up to date
  // first (the news may read an installed NOTES.md when the shown version changed).
  MainScreenView main_screen_view(bool game_running);

  // The fields, destroyed in the reverse of this order as C++ does. No field's destructor touches
  // another field: the identity wipes its own seed, the texture releases itself in the toolkit
  // and a slot drops only this object's reference, so the order has no visible effect.
  std::filesystem::path home;
  std::optional<SiblingGame> sibling_game;
  profile::Profile profile;
  profile::LauncherSettings settings;
  std::string name_input;
  std::optional<profile::Identity> identity;
  std::shared_ptr<Texture> skin_texture;
  SharedSlot<GameState> game_slot;
  std::string status;
  NewsCache news;
  SharedSlot<ReleaseListState> release_slot;
  std::vector<std::string> installed;
  SharedSlot<InstallJob> install_slot;
  std::chrono::steady_clock::time_point started;
  bool custom_skin = false;
  bool play_after_install = false;
  bool auto_play = false;
  // Derived from the fields above, made again only when what they come from changes.
  VersionMenu version_menu;
  std::string identity_short_id;    // empty without an identity
  std::uint64_t news_revision = 0;  // counts the news sections made
  NewsLayout news_layout;
  MainScreenBuffers screen_buffers;  // the screen's working buffers, so a frame need not allocate

  LauncherConfig config;
};

// The player's requests from the main screen, carried out on the application at once.
class LauncherActions final : public PlayerActions {
 public:
  LauncherActions(LauncherApp& app, std::shared_ptr<GuiContext> gui)
      : app_(app), gui_(std::move(gui)) {}
  void choose_skin() override;
  void reset_skin() override;
  void save_settings() override;
  void play() override;

 private:
  LauncherApp& app_;
  std::shared_ptr<GuiContext> gui_;
};

}  // namespace zembril
