#pragma once

#include <cstddef>

#include "core/text.h"

namespace loopwright {

/// A length read-out: the number of characters, a space and "nt".
Text LengthReadOut(std::size_t length);

}  // namespace loopwright
