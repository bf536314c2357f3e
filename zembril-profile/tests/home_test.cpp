// Tests of the rule that finds the home directory from the environment.
#include "zembril/profile/home.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

namespace zembril::profile {
namespace {

// Runs home_dir() against a table of environments and compares the path it returns. The fixture
// saves the three variables in this array's order and puts them back by index, so both loops must
// walk the same array. Each case assigns all three variables, set or unset, so no case sees values
// left by the one before.
constexpr const char* HOME_VARIABLES[] = {"ZEMBRIL_HOME", "APPDATA", "HOME"};

// Sets the three variables for one case and restores what the process had afterwards.
class HomeEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : HOME_VARIABLES) {
      const char* value = ::getenv(name);
      // Unset and empty are kept apart, as the cases expect different results for them. The value
      // is copied because a later setenv may invalidate the pointer.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(HOME_VARIABLES); ++i) set(HOME_VARIABLES[i], saved_[i]);
  }
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(HomeEnvironment, FollowsThePrecedenceOfTheVariables) {
  struct Case {
    std::string_view label;
    std::optional<std::string> zembril_home, appdata, home;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"ZEMBRIL_HOME wins over the others", "/data/zh", "/appdata", "/home/p", "/data/zh"},
      {"ZEMBRIL_HOME taken unchanged", " rel/dir/ ", std::nullopt, "/home/p", " rel/dir/ "},
      {"empty ZEMBRIL_HOME counts as set", "", "/appdata", "/home/p", ""},
      {"APPDATA next", std::nullopt, "/appdata", "/home/p", "/appdata/Zembril"},
      {"empty APPDATA counts as set", std::nullopt, "", "/home/p", "Zembril"},
      {"HOME last", std::nullopt, std::nullopt, "/home/p", "/home/p/.config/zembril"},
      {"empty HOME", std::nullopt, std::nullopt, "", ".config/zembril"},
      {"none set", std::nullopt, std::nullopt, std::nullopt, ".config/zembril"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    set("ZEMBRIL_HOME", c.zembril_home);
    set("APPDATA", c.appdata);
    set("HOME", c.home);
    // Paths compare lexically, so the expected directories need not exist.
    EXPECT_EQ(home_dir(), c.expected);
  }
}

}  // namespace
}  // namespace zembril::profile
