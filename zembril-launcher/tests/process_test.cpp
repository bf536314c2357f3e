// The process layer: a real child started in its directory, with no arguments and the
// launcher's environment, and how it ended.
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "support/launcher_driver.h"
#include "support/game_script.h"
#include "support/temp_dir.h"

namespace zembril {
namespace {

TEST(Process, StartsInItsDirectoryWithNoArgumentsAndTheLaunchersEnvironment) {
  test::TempDir dir;
  auto game_dir = dir.path() / "versions" / "1.2";
  // The output files have relative names, so finding them in game_dir already depends on the
  // working directory. "$#" counts the arguments after the program's name, hence 0.
  test::write_script(game_dir / "zembril.exe",
                     "pwd > cwd.txt\necho $# > argc.txt\necho \"$ZEMBRIL_PROBE\" > env.txt\nexit 0");
  ::setenv("ZEMBRIL_PROBE", "inherited value", 1);
  auto child = start_process(game_dir / "zembril.exe", game_dir, false);
  ::unsetenv("ZEMBRIL_PROBE");
  // The variable has been removed from the launcher by now. The child still sees it because a
  // process gets its own copy of the environment when it starts.
  ASSERT_TRUE(child.has_value()) << child.error();
  auto end = child->wait();
  ASSERT_TRUE(end.has_value()) << end.error();
  ASSERT_TRUE(std::holds_alternative<ProcessExitCode>(*end));
  EXPECT_EQ(std::get<ProcessExitCode>(*end).code, 0u);
  EXPECT_EQ(test::file_text(game_dir / "cwd.txt"), std::filesystem::canonical(game_dir).string() + "\n");
  EXPECT_EQ(test::file_text(game_dir / "argc.txt"), "0\n");
  EXPECT_EQ(test::file_text(game_dir / "env.txt"), "inherited value\n");
}

TEST(Process, ReportsExitCodesAndSignals) {
  test::TempDir dir;
  test::write_script(dir.path() / "exit3", "exit 3");
  // "$$" is the shell's own process number, so the script kills itself and ends by a signal
  // instead of an exit code. SIGKILL cannot be caught or ignored.
  test::write_script(dir.path() / "killed", "kill -KILL $$");

  auto exit3 = start_process(dir.path() / "exit3", dir.path(), true);
  ASSERT_TRUE(exit3.has_value()) << exit3.error();
  auto end = exit3->wait();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(std::get<ProcessExitCode>(*end).code, 3u);

  auto killed = start_process(dir.path() / "killed", dir.path(), false);
  ASSERT_TRUE(killed.has_value()) << killed.error();
  end = killed->wait();
  ASSERT_TRUE(end.has_value());
  // Checked before the std::get calls below, which would throw if the child had ended with an exit
  // code.
  ASSERT_TRUE(std::holds_alternative<ProcessKilledBySignal>(*end));
  EXPECT_EQ(std::get<ProcessKilledBySignal>(*end).signal, 9);
  EXPECT_EQ(std::get<ProcessKilledBySignal>(*end).name, "SIGKILL");
}

// The descriptors the child sees, number to target, as `ls -l /proc/self/fd` listed them; the
// listing's own directory is left out.
std::map<int, std::string> listed_descriptors(const std::string& listing) {
  std::map<int, std::string> fds;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const auto arrow = line.find(" -> ");
    // Skips lines without a link, such as the "total 0" line that ls prints first.
    if (arrow == std::string::npos) continue;
    // The number is the last word before the arrow. In "... 12:00 10 -> /tmp/x" the search goes
    // back from the 0 to the space before 10, and one past that space is where "10" starts. The
    // target begins four characters after the arrow's leading space.
    const auto number_start = line.rfind(' ', arrow - 1) + 1;
    const std::string target = line.substr(arrow + 4);
    // ls has to open the directory in order to list it, so that descriptor appears in its own
    // listing as a /proc/ path. It is not inherited from the launcher.
    if (target.starts_with("/proc/")) continue;
    fds[std::stoi(line.substr(number_start, arrow - number_start))] = target;
  }
  return fds;
}

TEST(Process, GameGetsOnlyTheStandardDescriptors) {
  test::TempDir dir;
  test::write_script(dir.path() / "zembril.exe", "ls -l /proc/self/fd > fds.txt");
  // What a launcher may hold while the game starts: a download file, a pipe, a socket, and a
  // high descriptor number; none of them close-on-exec.
  const int file = ::open((dir.path() / "download.zip.part").c_str(), O_WRONLY | O_CREAT, 0600);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  // dup2 gives exactly the number 250 even though lower ones are free, so a start that closes just
  // the first few descriptors would be noticed. The copy does not inherit a close-on-exec flag.
  const int high = ::dup2(file, 250);
  const int held[] = {file, pipe_ends[0], pipe_ends[1], socket, high};
  for (int fd : held) ASSERT_GE(fd, 0);

  auto child = start_process(dir.path() / "zembril.exe", dir.path(), false);
  // Closed before the start is checked, because a failed ASSERT returns from the test at once and
  // would leave them open.
  for (int fd : held) ::close(fd);
  ASSERT_TRUE(child.has_value()) << child.error();
  auto end = child->wait();
  ASSERT_TRUE(end.has_value()) << end.error();

  const std::string listing = test::file_text(dir.path() / "fds.txt");
  const auto fds = listed_descriptors(listing);
  std::vector<int> numbers;
  for (const auto& [fd, target] : fds) numbers.push_back(fd);
  // A map is walked in ascending key order, so the numbers can be compared with a plain list.
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2})) << listing;
  // Descriptor 1 is the script's own redirection to fds.txt, not what the launcher handed over.
  EXPECT_EQ(fds.at(1), std::filesystem::canonical(dir.path() / "fds.txt").string());
}

TEST(Process, StartFailuresGiveTheSystemsText) {
  test::TempDir dir;
  // Has a valid first line but no execute bit, so the permission is the one thing that stops it
  // from running.
  std::ofstream(dir.path() / "not_executable") << "#!/bin/sh\n";
  test::write_script(dir.path() / "ok", "exit 0");
  struct Case {
    const char* what;
    std::filesystem::path exe, working_dir;
    const char* text;
  } cases[] = {
      {"missing program", dir.path() / "absent", dir.path(), "No such file or directory"},
      {"not executable", dir.path() / "not_executable", dir.path(), "Permission denied"},
      {"missing working directory", dir.path() / "ok", dir.path() / "nowhere",
       "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto child = start_process(c.exe, c.working_dir, false);
    // The failure must come from start_process itself, not from a later wait(). A missing working
    // directory gives the same text as a missing program, although that row's program exists and
    // can run.
    ASSERT_FALSE(child.has_value());
    EXPECT_EQ(child.error(), c.text);
  }
}

}  // namespace
}  // namespace zembril
