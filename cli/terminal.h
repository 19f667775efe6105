#pragma once

#include <unistd.h>

#include <cstdio>

namespace loopwright {

inline bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

}  // namespace loopwright
