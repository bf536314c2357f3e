// The application object: everything the launcher holds, built once at start-up and updated
// once per drawn frame on the UI thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/sibling_game.h"
#include "launcher/shared_slot.h"
#include "news/news_cache.h"
#include "platform/gui_context.h"
#include "platform/http_client.h"
#include "ui/main_screen_buffers.h"
#include "versions/install_progress.h"
#include "versions/release_list_state.h"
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
  void launch_game(const std::shared_ptr<GuiContext>& gui, const std::filesystem::path& working_dir,
                   const std::filesystem::path& exe);
  // Custom skin.png first, else the sibling game's default skin; sets custom_skin and skin_texture.
  void reload_skin_preview(const std::shared_ptr<GuiContext>& gui);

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
  // Reused by the main screen each frame so that a steady frame allocates nothing.
  MainScreenBuffers screen_buffers;

  LauncherConfig config;
};

}  // namespace zembril
