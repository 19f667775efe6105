#pragma once

#include <cstdint>

#include "design/primer_design.h"
#include "design/result_box.h"

namespace loopwright {

/// Where the coloured sequences of a report start, recorded while it is written.
struct ReportPositions {
  std::int32_t MirnaStart = 0;
  std::int32_t RtPrimerStart = 0;
  std::int32_t TemplateStart = 0;
  std::int32_t StemComplementStart = 0;
};

/// Writes a design's 19-line report into the box, which is expected empty: every piece is
/// appended by reading the whole text back and writing it anew, so each write raises the
/// box's change notification. Returns where the coloured sequences start.
ReportPositions WriteReport(ResultBox& box, const DesignResult& design);

/// Marks the eight spans (red microRNA part, green anchors, blue stem-loop), then leaves
/// the caret at the start with nothing selected.
void ColourPass(ResultBox& box, const ReportPositions& positions, const DesignResult& design);

/// Empties the box, then writes and colours the design's report: what the Design command
/// shows, for callers without a window.
void RenderReport(ResultBox& box, const DesignResult& design);

}  // namespace loopwright
