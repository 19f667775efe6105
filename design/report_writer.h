#pragma once

#include <cstdint>

#include "design/result_box.h"

namespace loopwright {

/// Where the coloured sequences of a report start, recorded while it is written.
struct ReportPositions {
  std::int32_t MirnaStart = 0;
  std::int32_t RtPrimerStart = 0;
  std::int32_t TemplateStart = 0;
  std::int32_t StemComplementStart = 0;
};

// The report's blocks. Every piece is appended to the box by reading its whole text back
// and writing it anew, so each write raises the box's change notification.

/// Block 1: the microRNA as entered, its length and the complement of its DNA form.
/// Returns where the microRNA starts.
std::int32_t WriteMirnaBlock(ResultBox& box, TextView mirna, TextView complement);
/// Block 2: the RT primer and its length. Returns where the RT primer starts.
std::int32_t WriteRtPrimerBlock(ResultBox& box, TextView rt_primer);
/// Block 3, first part: the template header, its length and the template line.
/// Returns where the template starts.
std::int32_t WriteTemplateBlock(ResultBox& box, TextView pcr_template);
/// Block 3, second part: the template's complement. Returns where its stem-loop part
/// starts, after the first mirna_length characters.
std::int32_t WriteTemplateComplementBlock(ResultBox& box, TextView template_complement,
                                          std::int32_t mirna_length);
/// Block 4: the forward primer with its Tm text and length.
void WriteForwardPrimerBlock(ResultBox& box, TextView forward_primer, TextView tm_text);
/// Block 5: the reverse primer with its Tm text and length.
void WriteReversePrimerBlock(ResultBox& box, TextView reverse_primer, TextView tm_text);

/// The lengths that size the coloured spans.
struct ColourPassLengths {
  std::int32_t mirna = 0;                ///< the microRNA as entered
  std::int32_t dna_form = 0;             ///< its DNA form
  std::int32_t stem_loop = 0;            ///< the stem-loop
  std::int32_t template_complement = 0;  ///< the template's complement
};

/// Marks the eight spans (red microRNA part, green anchors, blue stem-loop), then leaves
/// the caret at the start with nothing selected.
void ColourPass(ResultBox& box, const ReportPositions& positions, const ColourPassLengths& lengths);

}  // namespace loopwright
