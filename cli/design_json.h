#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "cli/specificity.h"
#include "core/design_workspace.h"
#include "design/memory_result_box.h"

namespace loopwright {

/// Writes designs as JSON Lines: the oligos and Tm texts as the workspace holds them, the
/// report with its colour spans, and the spreadsheet cells; a name first when there is one.
class DesignJsonWriter {
 public:
  /// One design's line, with its line end; the cross-reactive microRNAs when checked.
  std::string Line(const std::string& name, const DesignWorkspace& workspace,
                   const MemoryResultBox& box,
                   const std::vector<CrossReactivity>* cross_reactivity = nullptr);

 private:
  /// One object reused for every design: each line only changes its values, which keeps
  /// large batches from rebuilding some hundred nodes per design.
  nlohmann::ordered_json design_;
};

}  // namespace loopwright
