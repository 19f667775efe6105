#pragma once

#include "core/design_workspace.h"
#include "export/calc_options.h"

namespace loopwright {

/// Export: writes the saved values of the last design into a new, visible, unsaved
/// LibreOffice Calc workbook, starting Calc when it is not running. Blocks until the last
/// cell is written or the first failure (starting the office alone is bounded to about a
/// minute), so call it off the user-interface thread; calls from several threads run one
/// after another. Throws RunTimeError with a number and description on any failure,
/// including when LibreOffice Calc is not installed.
void ExportToSpreadsheet(const DesignWorkspace& workspace);

/// The same export against the office the options describe. A name of its own, so that
/// ExportToSpreadsheet converts to a std::function without a cast.
void ExportToCalc(const DesignWorkspace& workspace, const CalcOptions& options);

}  // namespace loopwright
