#pragma once

#include "core/text.h"

namespace loopwright {

/// The microRNA box keeps only the upper-case letters U, A, C and G, in the order they
/// stand. Only ASCII letters are upper-cased, so no other character can turn into one of
/// the four.
Text FilterMirna(Text text);

/// A length read-out: the number of characters, a space and "nt".
Text LengthReadOut(std::size_t length);

}  // namespace loopwright
