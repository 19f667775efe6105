/*
 * Cuts microRNA box input down to its four allowed letters and formats length read-outs.
 */
#include "ui/mirna_filter.h"

#include <algorithm>

#include "core/strand_operations.h"

namespace loopwright {

Text FilterMirna(Text text) {
  Text upper = UpperCaseAscii(std::move(text));
  // For example, "ac-gt u" becomes "ACGU": the T, the hyphen and the space are dropped after
  // upper-casing.
  std::erase_if(upper, [](char16_t c) { return c != u'U' && c != u'A' && c != u'C' && c != u'G'; });
  return upper;
}

Text LengthReadOut(std::size_t length) {
  return DecimalText(static_cast<long long>(length)) + u" nt";
}

}  // namespace loopwright
