#pragma once

#include <cstddef>
#include <vector>

#include "core/design_workspace.h"
#include "design/design_form.h"
#include "design/memory_result_box.h"

// The worked example every front end is checked against: UAGCUUAUCAGACUGAUGUUGA with the
// default stem-loop, its report character for character, its coloured spans and the cells
// its export writes.

namespace loopwright::test {

inline constexpr char16_t WorkedMirna[] = u"UAGCUUAUCAGACUGAUGUUGA";

struct ReportLine {
  std::size_t starts_at;  ///< position of the line's first character, CR LF counting two
  Text text;              ///< without its line end
};

/// The report's 19 lines.
const std::vector<ReportLine>& WorkedReportLines();
/// The whole report: the lines, each ended by CR LF.
Text WorkedReport();

struct ExpectedSpan {
  ColourSpan span;
  Text covers;  ///< the report's characters under it
};

/// The eight spans of the colour pass, in the order they are marked.
const std::vector<ExpectedSpan>& WorkedSpans();

struct ExpectedCell {
  int row;
  int column;
  Text value;
};

/// The 27 cells an export of the worked design writes, in the order it writes them.
const std::vector<ExpectedCell>& WorkedCells();

/// The workspace after designing the worked example.
DesignWorkspace WorkedDesign();

/// The Design command, for tests that look at the form and the workspace it leaves; false
/// when the microRNA box was empty.
bool Design(DesignWorkspace& workspace, DesignForm& form);

/// What the engine reports for a microRNA with the default stem-loop, with no window: the
/// report's text as the result box would hold it.
Text EngineReport(const Text& mirna);

}  // namespace loopwright::test
