#pragma once

#include <string>
#include <vector>

#include "cli/specificity.h"
#include "core/design_workspace.h"
#include "design/design_command.h"

namespace loopwright {

/// The column titles of the design tables (TSV, CSV, xlsx).
const std::vector<std::string>& DesignTableHeader();

/// One design as a table row, in the header's order.
std::vector<std::string> DesignTableRow(const std::string& name, const DesignWorkspace& workspace,
                                        const ForwardSearch& search,
                                        const std::vector<CrossReactivity>& cross_reactivity);

/// How the forward primer was found: where the Tm first reached the target and what was added.
std::string DescribeForwardSearch(const ForwardSearch& search, const Text& forward_primer);

/// Cross-reactive microRNAs as "name(mismatches)" joined by ";".
std::string JoinCrossReactivity(const std::vector<CrossReactivity>& cross_reactivity);

/// Joins fields with tabs; tabs and line breaks inside a field become spaces.
std::string TsvLine(const std::vector<std::string>& fields);
/// Joins fields with commas, quoting as RFC 4180 asks, and ends the line with CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace loopwright
