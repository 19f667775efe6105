#pragma once

#include "core/text.h"

namespace loopwright {

/// What the microRNA box keeps of a text: the letters U, A, C and G after upper-casing, in
/// the order they stand. Only ASCII letters are upper-cased, so no other character can turn
/// into one of the four.
Text FilterMirna(Text text);

}  // namespace loopwright
