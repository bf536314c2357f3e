// The application object: its construction at start-up and its per-frame update.
#include "launcher/launcher_app.h"

#include <imgui.h>

#include <cstdlib>
#include <variant>

#include "common/version.h"
#include "game/play.h"
#include "launcher/release_fetch_thread.h"
#include "news/changelog.h"
#include "news/news_refresh.h"
#include "skin/skin_choice.h"
#include "skin/skin_preview.h"
#include "ui/main_screen.h"
#include "versions/release_list_snapshot.h"
#include "versions/version_rules.h"
#include "zembril/profile/home.h"

namespace zembril {
namespace {

// Builds the launcher's state from its home directory, then advances it once per frame on the UI
// thread. Worker threads hand over their results through the game, release and install slots; the
// other fields are used without a lock. Each update first collects a finished game or install,
// then runs any pending play, and last draws the screen from a view of the fields. Player requests
// made while drawing come back through LauncherActions and change the same object.
float seconds_since(std::chrono::steady_clock::time_point started) {
  const auto elapsed = std::chrono::steady_clock::now() - started;
  // Whole seconds and the remainder are converted apart: 2.5 s becomes 2 + 500000000 / 1e9.
  const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - whole);
  return static_cast<float>(whole.count()) + static_cast<float>(nanos.count()) / 1e9f;
}

}  // namespace

LauncherApp::LauncherApp(std::shared_ptr<GuiContext> gui, LauncherConfig launcher_config)
    : config(std::move(launcher_config)) {
  // Comes first because the profile, identity, settings, installed versions and skin are all
  // looked up under it.
  home = profile::home_dir();
  profile = profile::load_profile(home);
  // The only start-up step that reports; every other one falls back to defaults silently.
  if (auto loaded = profile::load_or_create_identity(home)) {
    identity.emplace(std::move(*loaded));
    identity_short_id = profile::identity_short_id(*identity);
  } else {
    status = "Impossible de créer l'identité : " + loaded.error();
  }
  // Must be known before the skin preview is loaded at the end, which takes the sibling game's
  // root.
  sibling_game =
      config.launcher_exe ? find_sibling_game(*config.launcher_exe) : find_sibling_game();
  name_input = profile.name;
  settings = profile::load_settings(home);
  skin_texture.reset();
  *game_slot.lock() = GameIdle{};
  started = std::chrono::steady_clock::now();
  news = NewsCache{{}, news_section_for_version(BUILTIN_NOTES, LAUNCHER_VERSION)};
  *release_slot.lock() = ReleasesLoading{};
  // Started after the slot is set to loading; the other way round, that assignment could overwrite
  // a list the thread had already stored.
  start_release_fetch_thread(release_slot, gui, config.release_base_url, config.http);
  installed = installed_versions(home);
  install_slot.lock()->reset();
  // Only the variable's presence counts, so a value of "0" also turns auto-play on.
  auto_play = std::getenv("ZEMBRIL_LAUNCHER_PLAY") != nullptr;
  custom_skin = false;
  play_after_install = false;
  reload_skin_preview(gui);
}

std::optional<InstallProgress> LauncherApp::take_finished_install() {
  auto job = install_slot.lock();
  if (!job->has_value() || std::holds_alternative<InstallInProgress>((*job)->outcome))
    return std::nullopt;
  // Taking the job and emptying the slot happen under one lock, so an outcome is reported once.
  // The slot must be empty before play can start another install, as it refuses while any job is
  // there.
  return std::exchange(*job, std::nullopt);
}

void LauncherApp::update(const std::shared_ptr<GuiContext>& gui) {
  // 1. A game that ended reports once; game_running serves this whole frame.
  bool game_running = false;
  {
    // The lock ends with this block: play locks the same mutex later in the frame and would block
    // on itself if it were still held.
    auto game = game_slot.lock();
    if (auto* exited = std::get_if<GameExited>(&*game)) {
      // A clean exit carries an empty message, which clears the status line.
      status = std::move(exited->message);
      *game = GameIdle{};
    }
    game_running = std::holds_alternative<GameRunning>(*game);
  }

  // 2. A finished install, taken out of the slot before anything acts on it.
  if (auto finished = take_finished_install()) {
    if (const auto* failed = std::get_if<InstallFailed>(&finished->outcome)) {
      // A failed install also drops the launch that was waiting for it.
      play_after_install = false;
      status = failed->message;
    } else {
      // Scanned again before play, which chooses its target from this list and would otherwise not
      // see the new version.
      installed = installed_versions(home);
      status = "Version " + finished->version + " installée.";
      // The flag is cleared before the call, since play may set it again by starting another
      // install.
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
  // Begin has already read the three pushed values, so they are popped here and do not affect
  // windows opened by the content.
  ImGui::PopStyleVar(3);
  LauncherActions actions(*this, gui);
  main_screen_ui(main_screen_view(game_running), actions);
  // ImGui requires End after every Begin, whatever Begin returned, so its result is not tested.
  ImGui::End();
}

MainScreenView LauncherApp::main_screen_view(bool game_running) {
  // One snapshot serves both the menu and the news, so they agree within a frame even if the fetch
  // thread stores its list meanwhile.
  const ReleaseSnapshot releases = release_list_snapshot(release_slot);
  // Runs before the news version is chosen, because that choice reads the merged list made here.
  refresh_version_menu(version_menu, releases.releases, releases.loading, installed,
                       sibling_version(sibling_game), settings.version);
  // The merged list is only read when no version is chosen.
  const std::string_view shown = shown_news_version(settings.version, version_menu.merged);
  if (refresh_news_cache(news, shown, *releases.releases, sibling_game.has_value(), home))
    ++news_revision;
  return MainScreenView{seconds_since(started),
                        game_running,
                        install_in_progress(install_slot),
                        name_input,
                        settings,
                        status,
                        skin_texture,
                        custom_skin,
                        identity_short_id,
                        version_menu,
                        news.section,
                        news_revision,
                        news_layout,
                        install_slot,
                        screen_buffers};
}

void LauncherApp::play(const std::shared_ptr<GuiContext>& gui) {
  const PlayContext context{
      home,       sibling_game, settings.version, installed,    settings.console, config.http,
      name_input, profile,      game_slot,        release_slot, install_slot};
  PlayOutcome outcome = zembril::play(context, gui);
  // An absent status keeps the current line, while an empty one clears it, as when an install
  // starts.
  if (outcome.status) status = std::move(*outcome.status);
  // Only ever set here: a press refused during an install returns false and must not cancel the
  // launch already waiting.
  if (outcome.install_started) play_after_install = true;
}

void LauncherApp::reload_skin_preview(const std::shared_ptr<GuiContext>& gui) {
  SkinPreview preview = load_skin_preview(
      home, sibling_game ? std::optional(sibling_game->root) : std::nullopt, *gui);
  custom_skin = preview.custom_skin;
  skin_texture = std::move(preview.texture);  // releases the texture shown before
}

void LauncherActions::choose_skin() {
  // Without an outcome, both status and preview stay as they are; an outcome may also bring a
  // message alone.
  if (auto outcome = choose_skin_file(app_.home)) {
    app_.status = std::move(outcome->status);
    if (outcome->reload_preview) app_.reload_skin_preview(gui_);
  }
}

void LauncherActions::reset_skin() {
  app_.status = reset_to_default_skin(app_.home);
  app_.reload_skin_preview(gui_);
}

void LauncherActions::save_settings() {
  // Success is silent. After a failure the changed settings still apply in memory for this run.
  if (auto saved = profile::save_settings(app_.settings, app_.home); !saved)
    app_.status = "Impossible d'enregistrer les réglages : " + saved.error();
}

void LauncherActions::play() {
  app_.play(gui_);
}

}  // namespace zembril
