#pragma once

#include "core/text.h"

namespace loopwright {

/// Whether the microRNA box keeps a character: U, A, C or G in either case.
inline bool IsKeptMirnaLetter(char16_t c) {
  const char16_t upper = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  return upper == u'U' || upper == u'A' || upper == u'C' || upper == u'G';
}

/// What the microRNA box keeps of a text: the letters U, A, C and G after upper-casing, in
/// the order they stand. Only ASCII letters are upper-cased, so no other character can turn
/// into one of the four.
Text FilterMirna(Text text);

}  // namespace loopwright
