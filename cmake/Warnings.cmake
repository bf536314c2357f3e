# Every target of ours builds with these warnings and leaves none.
add_library(zembril_warnings INTERFACE)
target_compile_options(zembril_warnings INTERFACE -Wall -Wextra -Wpedantic)
