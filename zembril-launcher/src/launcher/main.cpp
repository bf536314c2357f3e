// Program entry: opens the launcher window (the GUI shell comes with the window work).
#include <cstdio>

int main() {
  std::fputs("Error: the launcher window is not built yet\n", stderr);
  return 1;
}
