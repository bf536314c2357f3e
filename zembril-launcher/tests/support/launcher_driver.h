// Driving the real launcher executable from outside, as a player would: started with its own
// environment, its window found, clicked with real pointer events, watched and photographed.
// Used by the end-to-end test and the headless demo.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zembril::test {

// Polls until done() holds or the time-out passes; true when it held.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                std::chrono::milliseconds step = std::chrono::milliseconds(50));

// A started launcher process, ended (SIGTERM, then SIGKILL) when the value goes.
class LauncherProcess {
 public:
  // env: variables set (or, with an empty optional, removed) over this process's environment.
  // Standard output and error go to log_file.
  LauncherProcess(const std::filesystem::path& exe,
                  const std::map<std::string, std::optional<std::string>>& env,
                  const std::filesystem::path& log_file);
  ~LauncherProcess();
  LauncherProcess(const LauncherProcess&) = delete;
  LauncherProcess& operator=(const LauncherProcess&) = delete;

  bool running();
  // The exit status once it ended within the time-out (128 + N for a signal N).
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);
  void stop();

 private:
  int pid_ = -1;
  std::optional<int> status_;
};

// The whole file as text; empty when it cannot be read.
std::string file_text(const std::filesystem::path& path);

// Standard output of a shell command.
std::string command_output(const std::string& command);

// The X window id of the top-level window with exactly this title on the display.
std::optional<std::string> find_window(const std::string& display, const std::string& title,
                                       std::chrono::milliseconds timeout);
// A press and release of the primary button at (x, y) in the window's coordinates.
void click_in_window(const std::string& display, const std::string& window, int x, int y);
// Real key presses (xdotool key names, blank-separated) in the window, once it is focused.
void keys_in_window(const std::string& display, const std::string& window,
                    const std::string& keys);
// "Normal", "Iconic" or "Withdrawn" as the window manager last set WM_STATE; empty if none.
std::string window_state(const std::string& display, const std::string& window);
// Saves a PNG of the window (or of the whole screen for window "root"); true on success.
bool screenshot(const std::string& display, const std::string& window,
                const std::filesystem::path& png);

}  // namespace zembril::test

namespace zembril::test {

// The main road of the launcher driven from outside: start it on a fresh home, wait for the
// release list, click JOUER, watch the game run and end. Shared by the end-to-end test and the
// headless demo.
struct PlayRoad {
  std::filesystem::path launcher_exe;
  std::filesystem::path home;        // ZEMBRIL_HOME
  std::filesystem::path output_dir;  // screenshots and the launcher's log
  std::string display;
  std::string version;                 // the version expected to be installed and started
  std::function<int()> list_requests;  // release list requests the server has answered
  std::chrono::milliseconds game_timeout{std::chrono::seconds(30)};
  // Empty: JOUER is clicked with the pointer. Else these key names go to xdotool key instead,
  // in the launcher's window.
  std::string keys{};
};

struct PlayRoadOutcome {
  bool window_found = false;
  bool list_served = false;
  bool game_started = false;  // the demo game left its marker in its version directory
  bool minimised_while_running = false;
  bool game_ended = false;
  bool restored_after = false;
  bool alive_after = false;
  std::vector<std::filesystem::path> screenshots;
};

// say() is told each step as it happens.
PlayRoadOutcome drive_play_road(const PlayRoad& road,
                                const std::function<void(const std::string&)>& say);

}  // namespace zembril::test
