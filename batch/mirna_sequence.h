#pragma once

#include <string>
#include <string_view>

#include "core/text.h"

namespace loopwright {

/// A microRNA as the command line accepts it, or why it is refused.
struct MirnaSequence {
  Text sequence;      ///< upper-case A, C, G and U
  std::string error;  ///< empty when the sequence is accepted
};

/// Reads a microRNA typed in RNA or DNA letters: letter case does not matter, T is read as U,
/// blanks are ignored. Any other character, or fewer letters than a design needs, is refused.
MirnaSequence ReadMirnaSequence(std::string_view utf8);

/// Whether a text is meant as a microRNA name rather than a sequence: "hsa-miR-21-5p".
bool LooksLikeMirnaName(std::string_view text);

}  // namespace loopwright
