// Driving the real launcher executable from outside with xdotool, xprop and import.
#include "support/launcher_driver.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

// Starts the launcher as a child process and operates it through X11 command-line tools. Waiting
// goes through one polling function and the tools through one shell runner, whose callers judge
// success by text or files. The play road chains these: window, release list, click or keys, game
// start, minimising, game end, restoring. It returns early when the window, the list request or
// the game does not come; later failures are only recorded in the outcome. On each of these
// returns the launcher is stopped by its destructor.
extern char** environ;

namespace zembril::test {

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                std::chrono::milliseconds step) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is checked before the deadline, so it is tried at least once even with a zero
  // time-out, and once more after the last sleep.
  while (true) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(step);
  }
}

LauncherProcess::LauncherProcess(const std::filesystem::path& exe,
                                 const std::map<std::string, std::optional<std::string>>& env,
                                 const std::filesystem::path& log_file) {
  // Inherited variables that env names are dropped first, then those with a value are added. An
  // inherited DISPLAY=:0 with ":7" given leaves only DISPLAY=:7, and an empty optional leaves
  // none.
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (!env.contains(name)) entries.push_back(entry);
  }
  for (const auto& [name, value] : env)
    if (value) entries.push_back(name + "=" + *value);
  // These pointers lead into the strings of entries, which must stay unchanged until the spawn.
  // The null pointer marks the end of the array.
  std::vector<char*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // The actions run in the order added: descriptor 1 opens the log, 2 becomes a copy of it so both
  // share one file position, and everything from 3 up is closed, so the child inherits none of the
  // test's pipes or sockets.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 1, log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::string path = exe.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  int error = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + path);
  pid_ = pid;
}

LauncherProcess::~LauncherProcess() { stop(); }

bool LauncherProcess::running() {
  // A child can be reaped only once, so its status is kept and waitpid is not called again after
  // that.
  if (status_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  // An end by SIGTERM, signal 15, gives 143.
  status_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  return false;
}

std::optional<int> LauncherProcess::wait_exit(std::chrono::milliseconds timeout) {
  // running() fills status_ when it sees the end; after a time-out status_ is still empty, and
  // that is what gets returned.
  wait_until([&] { return !running(); }, timeout, std::chrono::milliseconds(10));
  return status_;
}

void LauncherProcess::stop() {
  // No signal goes out once the child has been reaped, since its pid may then belong to another
  // process. This also makes a second stop() do nothing.
  if (pid_ <= 0 || !running()) return;
  ::kill(pid_, SIGTERM);
  if (!wait_exit(std::chrono::seconds(3))) {
    ::kill(pid_, SIGKILL);
    // Waiting after SIGKILL reaps the child, so that it does not stay behind as a zombie.
    wait_exit(std::chrono::seconds(3));
  }
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string command_output(const std::string& command) {
  std::string out;
  // When popen fails the result is empty, and the command's exit status is dropped.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 512> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
  }
  return out;
}

std::optional<std::string> find_window(const std::string& display, const std::string& title,
                                       std::chrono::milliseconds timeout) {
  std::string window;
  wait_until(
      [&] {
        std::string out = command_output("DISPLAY=" + display + " xdotool search --name '^" +
                                         title + "$' 2>/dev/null");
        // xdotool prints one id per line and the first is taken. Empty output leaves window empty,
        // so the polling goes on.
        window = out.substr(0, out.find('\n'));
        return !window.empty();
      },
      timeout, std::chrono::milliseconds(100));
  if (window.empty()) return std::nullopt;
  return window;
}

void click_in_window(const std::string& display, const std::string& window, int x, int y) {
  command_output("DISPLAY=" + display + " xdotool mousemove --window " + window + " " +
                 std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1 2>&1");
}

void keys_in_window(const std::string& display, const std::string& window,
                    const std::string& keys) {
  // Each key held for a while, as a hand does: the toolkit reads whether a key is down at each
  // frame, so a press released before the next frame would go unseen.
  std::string steps;
  // "Tab Return" becomes keydown, pause, keyup, pause for Tab and then the same for Return, all as
  // steps of a single xdotool call.
  std::istringstream names(keys);
  for (std::string key; names >> key;)
    steps += " keydown " + key + " sleep 0.1 keyup " + key + " sleep 0.1";
  command_output("DISPLAY=" + display + " xdotool windowactivate --sync " + window + " sleep 0.2" +
                 steps + " 2>&1");
}

std::string window_state(const std::string& display, const std::string& window) {
  std::string out =
      command_output("xprop -display " + display + " -id " + window + " WM_STATE 2>/dev/null");
  for (const char* state : {"Normal", "Iconic", "Withdrawn"})
    if (out.find(std::string("window state: ") + state) != std::string::npos) return state;
  return {};
}

bool screenshot(const std::string& display, const std::string& window,
                const std::filesystem::path& png) {
  // import asks for a window to be clicked when the given one has gone: bounded, never a hang.
  command_output("timeout 20 import -display " + display + " -window " + window + " " +
                 png.string() + " 2>&1");
  // The command's exit status is not available here, so a file with content is the sign of
  // success.
  return std::filesystem::exists(png) && std::filesystem::file_size(png) > 0;
}

}  // namespace zembril::test

#include "support/demo_release.h"
#include "ui/layout.h"

namespace zembril::test {

PlayRoadOutcome drive_play_road(const PlayRoad& road,
                                const std::function<void(const std::string&)>& say) {
  using namespace std::chrono_literals;
  PlayRoadOutcome outcome;
  std::filesystem::create_directories(road.output_dir);
  const auto version_dir = road.home / "versions" / road.version;
  // Removing WAYLAND_DISPLAY keeps the launcher on the X display, where xdotool and xprop can
  // reach it.
  LauncherProcess launcher(road.launcher_exe,
                           {{"DISPLAY", road.display},
                            {"WAYLAND_DISPLAY", std::nullopt},
                            {"ZEMBRIL_HOME", road.home.string()},
                            {"ZEMBRIL_LAUNCHER_PLAY", "1"}},
                           road.output_dir / "launcher.log");
  auto window = find_window(road.display, "Zembril", 15s);
  outcome.window_found = window.has_value();
  if (!window) {
    say("the launcher window did not appear");
    return outcome;
  }
  say("launcher window " + *window + " is open");

  // Auto-play ran on the first frame, before the list could arrive; the list comes next.
  outcome.list_served = wait_until([&] { return road.list_requests() > 0; }, 15s);
  if (!outcome.list_served) {
    say("the release list was never asked for");
    return outcome;
  }
  std::this_thread::sleep_for(500ms);  // a frame or two to show it
  auto shot = road.output_dir / "1-release-list.png";
  if (screenshot(road.display, *window, shot)) outcome.screenshots.push_back(shot);
  if (road.keys.empty()) {
    say("release list served; clicking JOUER");
    // The centre of the button is computed for a 960 by 600 layout, so the click lands there only
    // while the window has that size.
    const ScreenRect button = main_screen_layout({0, 0, 960, 600}).play_button;
    click_in_window(road.display, *window, int((button.x0 + button.x1) / 2),
                    int((button.y0 + button.y1) / 2));
  } else {
    say("release list served; pressing " + road.keys);
    keys_in_window(road.display, *window, road.keys);
  }

  // The demo game's marker in the version directory proves the start. This one time-out covers
  // download, installation and launch together.
  outcome.game_started = wait_until(
      [&] { return std::filesystem::exists(version_dir / DEMO_MARKER); }, road.game_timeout);
  if (!outcome.game_started) {
    say("the game did not start");
    shot = road.output_dir / "2-no-game.png";
    // Takes the whole screen, which shows something whatever state the launcher's window is in.
    if (screenshot(road.display, "root", shot)) outcome.screenshots.push_back(shot);
    return outcome;
  }
  say("version " + road.version + " downloaded, installed and started in " +
      version_dir.string());
  outcome.minimised_while_running =
      wait_until([&] { return window_state(road.display, *window) == "Iconic"; }, 3s);
  say(outcome.minimised_while_running ? "launcher minimised while the game runs"
                                      : "launcher NOT minimised while the game runs");

  // The log is read afresh at each poll. While it does not exist its text is empty, which simply
  // keeps the wait going.
  outcome.game_ended = wait_until(
      [&] { return file_text(version_dir / "logs" / "zembril.log").find("ended") != std::string::npos; },
      road.game_timeout);
  say(outcome.game_ended ? "the game ended" : "the game did not end");
  // This is checked even if the game was not seen to end, so the outcome shows both facts
  // separately.
  outcome.restored_after =
      wait_until([&] { return window_state(road.display, *window) == "Normal"; }, 5s);
  say(outcome.restored_after ? "launcher restored" : "launcher NOT restored");
  std::this_thread::sleep_for(500ms);
  shot = road.output_dir / "3-after-the-game.png";
  if (screenshot(road.display, *window, shot)) outcome.screenshots.push_back(shot);
  // Must be read before the return, because leaving the function stops the launcher.
  outcome.alive_after = launcher.running();
  return outcome;
}

}  // namespace zembril::test
