// The application object: its construction at start-up and its per-frame update.
#include "launcher/launcher_app.h"

#include <imgui.h>

#include <cstdlib>
#include <variant>

#include "launcher/release_fetch_thread.h"
#include "launcher/version.h"
#include "news/changelog.h"
#include "ui/main_screen.h"
#include "versions/version_rules.h"
#include "zembril/profile/home.h"

namespace zembril {

LauncherApp::LauncherApp(std::shared_ptr<GuiContext> gui, LauncherConfig launcher_config)
    : config(std::move(launcher_config)) {
  home = profile::home_dir();
  profile = profile::load_profile(home);
  // The only start-up step that reports; every other one falls back to defaults silently.
  if (auto loaded = profile::load_or_create_identity(home)) {
    identity.emplace(std::move(*loaded));
  } else {
    status = "Impossible de créer l'identité : " + loaded.error();
  }
  sibling_game = config.launcher_exe ? find_sibling_game(*config.launcher_exe) : find_sibling_game();
  name_input = profile.name;
  settings = profile::load_settings(home);
  skin_texture.reset();
  *game_slot.lock() = GameIdle{};
  started = std::chrono::steady_clock::now();
  news = NewsCache{{}, news_section_for_version(BUILTIN_NOTES, LAUNCHER_VERSION)};
  *release_slot.lock() = ReleasesLoading{};
  start_release_fetch_thread(release_slot, gui, config.release_base_url, config.http);
  installed = installed_versions(home);
  install_slot.lock()->reset();
  auto_play = std::getenv("ZEMBRIL_LAUNCHER_PLAY") != nullptr;
  custom_skin = false;
  play_after_install = false;
  reload_skin_preview(gui);
}

std::optional<InstallProgress> LauncherApp::take_finished_install() {
  auto job = install_slot.lock();
  if (!job->has_value() || std::holds_alternative<InstallInProgress>((*job)->outcome))
    return std::nullopt;
  return std::exchange(*job, std::nullopt);
}

void LauncherApp::update(const std::shared_ptr<GuiContext>& gui) {
  // 1. A game that ended reports once; game_running serves this whole frame.
  bool game_running = false;
  {
    auto game = game_slot.lock();
    if (auto* exited = std::get_if<GameExited>(&*game)) {
      status = std::move(exited->message);
      *game = GameIdle{};
    }
    game_running = std::holds_alternative<GameRunning>(*game);
  }

  // 2. A finished install, taken out of the slot before anything acts on it.
  if (auto finished = take_finished_install()) {
    if (const auto* failed = std::get_if<InstallFailed>(&finished->outcome)) {
      play_after_install = false;
      status = failed->message;
    } else {
      installed = installed_versions(home);
      status = "Version " + finished->version + " installée.";
      if (std::exchange(play_after_install, false)) play(gui);
    }
  }

  // 3. Frames follow each other while no game runs, so the screen animates.
  if (!game_running) gui->request_repaint();

  // 4. Auto-play acts on the first frame only.
  if (std::exchange(auto_play, false)) play(gui);

  // 5. The main screen in a frameless panel covering the whole window.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  constexpr ImGuiWindowFlags PANEL_FLAGS =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
      ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus |
      ImGuiWindowFlags_NoScrollWithMouse;
  ImGui::Begin("##central_panel", nullptr, PANEL_FLAGS);
  ImGui::PopStyleVar(3);
  main_screen_ui(*this, gui, game_running);
  ImGui::End();
}

}  // namespace zembril
