/*
 * Erases every character the box does not keep, then upper-cases only the letters that remain.
 */
#include "design/mirna_filter.h"

#include <string>

#include "core/strand_operations.h"

namespace loopwright {

Text FilterMirna(Text text) {
  std::erase_if(text, [](char16_t c) { return !IsKeptMirnaLetter(c); });
  return UpperCaseAscii(std::move(text));
}

}  // namespace loopwright
