#pragma once

#include <string>
#include <string_view>

namespace loopwright {

/// An office exception's message without the " at ./path/file.cxx:123" that names where in
/// the office's own sources it was raised; that tells the user nothing.
std::string WithoutSourceLocation(std::string_view message);

}  // namespace loopwright
