#pragma once

#include <string>

#include "core/design_workspace.h"
#include "design/memory_result_box.h"

namespace loopwright {

/// One design as a single JSON line: the oligos and Tm texts as the workspace holds them,
/// the report with its colour spans, and the spreadsheet cells. A name is included when given.
std::string DesignJson(const std::string& name, const DesignWorkspace& workspace,
                       const MemoryResultBox& box);

}  // namespace loopwright
