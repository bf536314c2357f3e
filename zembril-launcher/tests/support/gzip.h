// gzip compression for tests that serve a body with Content-Encoding: gzip themselves.
#pragma once

#include <string>
#include <string_view>

namespace zembril::test {

std::string gzip_compress(std::string_view data);

}  // namespace zembril::test
