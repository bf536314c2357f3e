// Running a piece of a test in a forked child process, for what the test process itself must
// not do (give up root, enter a namespace of its own), and getting its text back.
#pragma once

#include <functional>
#include <string>

namespace zembril::test {

// Forks, runs work in the child, and gives the text it returned once the child has ended.
std::string text_from_forked_child(const std::function<std::string()>& work);

}  // namespace zembril::test
