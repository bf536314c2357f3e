// The process layer: a real child started in its directory, with no arguments and the
// launcher's environment, and how it ended.
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/launcher_driver.h"
#include "support/game_script.h"
#include "support/temp_dir.h"

namespace zembril {
namespace {

TEST(Process, StartsInItsDirectoryWithNoArgumentsAndTheLaunchersEnvironment) {
  test::TempDir dir;
  auto game_dir = dir.path() / "versions" / "1.2";
  test::write_script(game_dir / "zembril.exe",
                     "pwd > cwd.txt\necho $# > argc.txt\necho \"$ZEMBRIL_PROBE\" > env.txt\nexit 0");
  ::setenv("ZEMBRIL_PROBE", "inherited value", 1);
  auto child = start_process(game_dir / "zembril.exe", game_dir, false);
  ::unsetenv("ZEMBRIL_PROBE");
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
  ASSERT_TRUE(std::holds_alternative<ProcessKilledBySignal>(*end));
  EXPECT_EQ(std::get<ProcessKilledBySignal>(*end).signal, 9);
  EXPECT_EQ(std::get<ProcessKilledBySignal>(*end).name, "SIGKILL");
}

TEST(Process, StartFailuresGiveTheSystemsText) {
  test::TempDir dir;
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
    ASSERT_FALSE(child.has_value());
    EXPECT_EQ(child.error(), c.text);
  }
}

}  // namespace
}  // namespace zembril
