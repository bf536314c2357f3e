// The play action and the game launch: what play needs, an install to start, or the game.
#include "game/play.h"

#include <string_view>
#include <variant>

#include "game/game_wait_thread.h"
#include "game/install_thread.h"
#include "launcher/launcher_app.h"
#include "platform/process.h"
#include "versions/play_target.h"
#include "versions/release_list_snapshot.h"
#include "versions/version_rules.h"
#include "zembril/profile/text.h"

namespace zembril {

bool install_in_progress(const SharedSlot<InstallJob>& install_slot) {
  auto job = install_slot.lock();
  return job->has_value() && std::holds_alternative<InstallInProgress>((*job)->outcome);
}

void LauncherApp::play(const std::shared_ptr<GuiContext>& gui) {
  // One game at a time: a game started earlier in this frame is not yet counted by the
  // frame's game_running, so the slot itself is asked.
  if (std::holds_alternative<GameRunning>(game_slot.snapshot())) return;
  if (install_in_progress(install_slot)) return;

  const ReleaseList releases = release_list_snapshot(release_slot);
  std::optional<std::string_view> chosen;
  if (settings.version) chosen = *settings.version;
  auto target = resolve_play_target(chosen, releases, installed, sibling_version(sibling_game));
  if (!target) {
    status = target.error();
    return;
  }
  if (std::holds_alternative<PlaySibling>(*target)) {
    launch_game(gui, sibling_game->root, sibling_game->exe);
  } else if (const auto* installed_target = std::get_if<PlayInstalled>(&*target)) {
    const VersionPaths paths = version_paths(home, installed_target->version);
    launch_game(gui, paths.directory, paths.executable);
  } else {
    const Release& release = std::get<PlayDownload>(*target).release;
    {
      // A job that finished after this frame's update looked is reported by the next frame;
      // replacing it here would lose its report and fetch the version again.
      auto job = install_slot.lock();
      if (job->has_value()) return;
      *job = InstallProgress{release.version, InstallInProgress{}, 0, release.size};
    }
    status.clear();
    play_after_install = true;
    start_install_thread(home, release, install_slot, gui, config.http);
  }
}

void LauncherApp::launch_game(const std::shared_ptr<GuiContext>& gui,
                              const std::filesystem::path& working_dir,
                              const std::filesystem::path& exe) {
  profile.name = std::string(profile::trim_white_space(name_input));
  if (auto saved = profile::save_profile(profile, home); !saved) {
    status = "Impossible d'enregistrer le profil : " + saved.error();
    return;
  }
  auto child = start_process(exe, working_dir, settings.console);
  if (!child) {
    status = "Impossible de lancer le jeu : " + child.error();
    return;
  }
  *game_slot.lock() = GameRunning{};
  gui->send_window_command(WindowCommand::Minimise);
  start_game_wait_thread(std::move(*child), game_slot, gui);
}

}  // namespace zembril
