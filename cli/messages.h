#pragma once

#include <string_view>

namespace loopwright {

inline constexpr char ProgramName[] = "loopwright-cli";

/// Writes "loopwright-cli: message" and a line end to standard error in one piece, so that
/// messages from several places never run into each other.
void Complain(std::string_view message);

}  // namespace loopwright
