#include "cli/messages.h"

#include <cstdio>
#include <string>

namespace loopwright {

void Complain(std::string_view message) {
  std::string line = ProgramName;
  line += ": ";
  line += message;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace loopwright
