// The play action and the game launch, over what the application lends them for one press.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/shared_slot.h"
#include "game/game_state.h"
#include "platform/gui_context.h"
#include "platform/http_client.h"
#include "versions/install_progress.h"
#include "versions/release_list_state.h"
#include "versions/sibling_game.h"
#include "zembril/profile/profile.h"

namespace zembril {

// The application's fields that play reads, and the two it may change (the profile's name is
// saved before a launch; the slots receive the game or the install job).
struct PlayContext {
  const std::filesystem::path& home;
  const std::optional<SiblingGame>& sibling_game;
  const std::optional<std::string>& chosen_version;
  const std::vector<std::string>& installed;
  bool console = false;
  const HttpOptions& http;
  std::string_view name_input;
  profile::Profile& profile;
  const SharedSlot<GameState>& game_slot;
  const SharedSlot<ReleaseListState>& release_slot;
  const SharedSlot<InstallJob>& install_slot;
};

// What a press did that the application records.
struct PlayOutcome {
  std::optional<std::string> status;  // the new status line, when it changes
  bool install_started = false;       // play again once this install is done
};

// The install slot holds a job still InProgress. Locks the slot for the test only.
bool install_in_progress(const SharedSlot<InstallJob>& install_slot);

// Starts nothing while a game runs or an install job is InProgress; else the sibling game, an
// installed version, or an install of the release to play.
PlayOutcome play(const PlayContext& context, const std::shared_ptr<GuiContext>& gui);

// Saves the profile with the trimmed name, starts the game in its directory, minimises the
// window and starts the game-wait thread. The failure is the status line.
std::optional<std::string> launch_game(const PlayContext& context,
                                       const std::shared_ptr<GuiContext>& gui,
                                       const std::filesystem::path& working_dir,
                                       const std::filesystem::path& exe);

}  // namespace zembril
