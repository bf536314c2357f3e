// gzip compression for tests that serve a body with Content-Encoding: gzip themselves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zembril::test {

std::string gzip_compress(std::string_view data);

// A gzip stream that decodes to `size` zero bytes, made without holding them: about a
// thousandth of their size (a "gzip bomb").
std::string gzip_zeros(std::size_t size);

}  // namespace zembril::test
