#pragma once

#include <stop_token>
#include <string>

#include "core/design_workspace.h"
#include "export/calc_options.h"
#include "export/export_procedure.h"

namespace loopwright {

/// Export: writes the saved values of the last design into a new, visible, unsaved
/// LibreOffice Calc workbook, starting Calc when it is not running; calls from several
/// threads run one after another. Throws RunTimeError with a number, a description and a
/// message on any failure, including when LibreOffice Calc is not installed.
///
/// Blocks until the last cell is written or the first failure, so call it off the
/// user-interface thread. Starting the office and connecting to it is bounded (a minute);
/// a call to an office that has taken the connection is not: one that is frozen, or held
/// by a dialog, holds the call for as long as it stays so. A stop requested on the token
/// ends the export before its next call, never inside one. A title (UTF-8), such as the
/// microRNA's name, is the workbook's, which Calc offers as the file name when it is saved.
void ExportToSpreadsheet(const DesignWorkspace& workspace, const std::string& title = {},
                         std::stop_token stop = {});

/// The same export against the office the options describe.
void ExportToCalc(const DesignWorkspace& workspace, const CalcOptions& options,
                  std::stop_token stop = {});

/// Writes a table into a new, visible, unsaved Calc workbook as ExportToSpreadsheet writes a
/// design (RunTableExport): texts as texts, numbers as numbers.
void ExportTableToSpreadsheet(const SpreadsheetTable& table, std::stop_token stop = {});

/// The same export against the office the options describe.
void ExportTableToCalc(const SpreadsheetTable& table, const CalcOptions& options,
                       std::stop_token stop = {});

}  // namespace loopwright
