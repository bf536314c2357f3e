# The Debian-packaged libraries the launcher builds on (scripts/install-deps installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(CURL REQUIRED)
find_package(PNG REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(tomlplusplus REQUIRED)
if(ZEMBRIL_TOML_FROM_HEADERS)
  set_target_properties(tomlplusplus::tomlplusplus PROPERTIES INTERFACE_COMPILE_OPTIONS "-DTOML_HEADER_ONLY=1")
endif()
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glfw3 3.3 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# Debian's libzip CMake package names tool binaries it does not install: use pkg-config.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

# Dear ImGui 1.86 as Debian ships it: one static library with the core and every backend.
add_library(zembril_imgui INTERFACE)
target_include_directories(zembril_imgui SYSTEM INTERFACE /usr/include/imgui /usr/include/imgui/backends)
# libimgui.a leaves stb_truetype and stb_rect_pack (the font atlas builder) to libstb.
target_link_libraries(zembril_imgui INTERFACE /usr/lib/x86_64-linux-gnu/libimgui.a /usr/lib/x86_64-linux-gnu/libstb.a)

if(ZEMBRIL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZEMBRIL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
