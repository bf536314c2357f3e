// The body of the fuzz targets of a TOML file of the home: the parser on the text (what is
// written back must read as the same value), then the load from a home holding the text.
#pragma once

#include <string_view>

#include "fuzz_support.h"

namespace zembril::fuzz {

template <class Value, class Load>
void run_toml_file(std::string_view text, std::string_view file_name, Load load) {
  if (auto parsed = Value::parse(text)) {
    auto again = Value::parse(parsed->serialize());
    check(again && *again == *parsed, "what the launcher writes back reads the same");
  }
  const auto& home = temp_home();
  write_file(home / file_name, text);
  (void)load(home);
}

}  // namespace zembril::fuzz
