// The play action and the game launch: what play needs, an install to start, or the game.
#include "game/play.h"

#include <variant>

#include "game/game_wait_thread.h"
#include "game/install_thread.h"
#include "platform/process.h"
#include "versions/play_target.h"
#include "versions/release_list_snapshot.h"
#include "versions/version_rules.h"
#include "zembril/profile/text.h"

namespace zembril {

bool install_in_progress(const SharedSlot<InstallJob>& install_slot) {
  return install_in_progress(*install_slot.lock());
}

PlayOutcome play(const PlayContext& context, const std::shared_ptr<GuiContext>& gui) {
  // One game at a time: a game started earlier in this frame is not yet counted by the
  // frame's game_running, so the slot itself is asked.
  if (std::holds_alternative<GameRunning>(context.game_slot.snapshot())) return {};
  if (install_in_progress(context.install_slot)) return {};

  const SharedReleaseList releases = release_list_snapshot(context.release_slot).releases;
  std::optional<std::string_view> chosen;
  if (context.chosen_version) chosen = *context.chosen_version;
  auto target = resolve_play_target(chosen, *releases, context.installed,
                                    sibling_version(context.sibling_game));
  if (!target) return {std::move(target.error())};
  if (std::holds_alternative<PlaySibling>(*target)) {
    return {launch_game(context, gui, context.sibling_game->root, context.sibling_game->exe)};
  }
  if (const auto* installed_target = std::get_if<PlayInstalled>(&*target)) {
    const VersionPaths paths = version_paths(context.home, installed_target->version);
    return {launch_game(context, gui, paths.directory, paths.executable)};
  }
  const Release& release = std::get<PlayDownload>(*target).release;
  {
    // A job that finished after this frame's update looked is reported by the next frame;
    // replacing it here would lose its report and fetch the version again.
    auto job = context.install_slot.lock();
    if (job->has_value()) return {};
    *job = InstallProgress{release.version, InstallInProgress{}, 0, release.size};
  }
  start_install_thread(context.home, release, context.install_slot, gui, context.http);
  return {std::string(), true};
}

std::optional<std::string> launch_game(const PlayContext& context,
                                       const std::shared_ptr<GuiContext>& gui,
                                       const std::filesystem::path& working_dir,
                                       const std::filesystem::path& exe) {
  context.profile.name = std::string(profile::trim_white_space(context.name_input));
  if (auto saved = profile::save_profile(context.profile, context.home); !saved)
    return "Impossible d'enregistrer le profil : " + saved.error();
  auto child = start_process(exe, working_dir, context.console);
  if (!child) return "Impossible de lancer le jeu : " + child.error();
  *context.game_slot.lock() = GameRunning{};
  gui->send_window_command(WindowCommand::Minimise);
  start_game_wait_thread(std::move(*child), context.game_slot, gui);
  return std::nullopt;
}

}  // namespace zembril
