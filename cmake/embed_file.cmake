# Writes a C++ source that holds a file's bytes as `zembril::embedded::<NAME>` (and its size as
# `<NAME>_size`), so any compiler and any object format can embed it.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<source> -DNAME=<identifier> -P embed_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Every byte as a \xHH escape; each one ends where the next backslash begins.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
file(WRITE "${OUTPUT}" "// Generated at build time from ${INPUT}; not to be edited.
#include <cstddef>

namespace zembril::embedded {

extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}_size;
alignas(16) const unsigned char ${NAME}[] = \"${escaped}\";
const std::size_t ${NAME}_size = ${size};

}  // namespace zembril::embedded
")
