// UTF-8 well-formedness, for text read from files the launcher did not write.
#pragma once

#include <string_view>

namespace zembril {

// True when `bytes` is well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

}  // namespace zembril
