/*
 * Formats a character count as a length label; for example, 22 gives "22 nt".
 */
#include "ui/length_read_out.h"

namespace loopwright {

Text LengthReadOut(std::size_t length) {
  return DecimalText(static_cast<long long>(length)) + u" nt";
}

}  // namespace loopwright
