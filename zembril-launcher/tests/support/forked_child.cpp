// The child writes its text into a pipe and ends with _exit, running no handler of the parent.
#include "support/forked_child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace zembril::test {

std::string text_from_forked_child(const std::function<std::string()>& work) {
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("forked child: pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("forked child: fork failed");
  if (child == 0) {
    ::close(channel[0]);
    const std::string text = work();
    (void)!::write(channel[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return text;
}

}  // namespace zembril::test
