// The changelog section on show, with the key it was made for.
#pragma once

#include <string>

#include "news/changelog.h"

namespace zembril {

struct NewsCache {
  std::string key;  // "{version}/{release count}"; empty before the first frame
  NewsSection section;
};

}  // namespace zembril
