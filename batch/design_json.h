#pragma once

#include <string>

#include "batch/record_design.h"

namespace loopwright {

/// Appends one design as a JSON object, without a line end: `name` when the record has one,
/// the oligos and their Tm texts, the report (which must be rendered) with its colour spans,
/// the spreadsheet cells and, when checked, the cross-reactive microRNAs as `specificity` and
/// the structures as `structures` with the names of those that warn as `warnings`.
/// The command line's JSON Lines and the Python module's dictionaries both come from here.
void AppendDesignJson(const DesignOutcome& outcome, bool with_specificity, std::string& out);

}  // namespace loopwright
