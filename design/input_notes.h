#pragma once

#include <string_view>
#include <vector>

#include "core/text.h"

namespace loopwright {

/// What the user should know of the letters the microRNA box's filter (FilterMirna) drops
/// from a text: DNA letters T, and other letters (ASCII or full-width), each counted; empty
/// when only characters without meaning for a sequence (blanks, digits, end marks) are dropped.
Text DroppedLettersNote(std::u16string_view text);

/// A text pasted into the microRNA box, with the header lines of FASTA records left out.
struct PastedSequence {
  /// The first record's sequence lines when the text holds a header, else the whole text.
  Text text;
  /// The header lines (each starting with ">"), blanks around them trimmed, in their order.
  std::vector<Text> headers;
};

/// Leaves the header lines of FASTA records out of a pasted text, so that a record pasted
/// whole gives its sequence alone: the filter would keep a header's A, C, G and U (those of
/// "hsa-miR-21-5p" among them) in front of it. Of several records only the first is kept,
/// since their sequences run together would make one microRNA that none of them is.
PastedSequence LeaveOutHeaders(std::u16string_view pasted);

/// What the user should know of FASTA header lines left out of a paste; empty for none.
Text HeadersNote(const std::vector<Text>& headers);

/// Why Design is off while the box holds fewer than MinDesignLength letters.
Text TooShortHint();

}  // namespace loopwright
