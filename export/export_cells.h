#pragma once

#include <cstdint>
#include <vector>

#include "core/design_workspace.h"

namespace loopwright {

/// One value for the spreadsheet, at a 1-based row and column.
struct ExportCell {
  std::int16_t row = 0;
  std::int16_t column = 0;
  Text value;

  friend bool operator==(const ExportCell&, const ExportCell&) = default;
};

/// The 27 cells of an export, in the order they are written, formed from the saved values
/// of the last design.
std::vector<ExportCell> ExportCells(const DesignWorkspace& workspace);

}  // namespace loopwright
