#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace loopwright {

/// Starts the program (an absolute path, then its arguments; no shell) in a session of its
/// own with its standard streams on /dev/null and no signal blocked, and returns its
/// process id. Throws std::system_error when it cannot be started.
pid_t StartProcess(const std::vector<std::string>& command);

}  // namespace loopwright
