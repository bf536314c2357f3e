// Preloaded into a started window program: when its first frame has been presented (the first
// glfwSwapBuffers returned), writes the monotonic time in nanoseconds and the number of shared
// libraries mapped into the process to the file named by ZEMBRIL_FIRST_FRAME_REPORT, and ends
// the process at once.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

struct GLFWwindow;

namespace {

int shared_libraries_mapped() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> libraries;
  for (std::string line; std::getline(maps, line);) {
    const auto path = line.find('/');
    if (path != std::string::npos && line.find(".so", path) != std::string::npos)
      libraries.insert(line.substr(path));
  }
  return int(libraries.size());
}

}  // namespace

extern "C" void glfwSwapBuffers(GLFWwindow* window) {
  using Swap = void (*)(GLFWwindow*);
  static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glfwSwapBuffers"));
  real(window);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* report = std::getenv("ZEMBRIL_FIRST_FRAME_REPORT")) {
    if (FILE* out = std::fopen(report, "w")) {
      std::fprintf(out, "%lld %d\n", now.tv_sec * 1'000'000'000LL + now.tv_nsec,
                   shared_libraries_mapped() - 1);  // this probe is not counted
      std::fclose(out);
    }
  }
  _exit(0);
}
