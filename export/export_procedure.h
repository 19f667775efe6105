#pragma once

#include <stop_token>
#include <variant>
#include <vector>

#include "core/design_workspace.h"
#include "export/automation_server.h"

namespace loopwright {

/// The worksheet the export writes to; a server also finds the first worksheet of a new
/// workbook under this name when its default name is localized.
inline constexpr char16_t ExportSheetName[] = u"sheet1";

/// Writes the last design into a new, visible workbook of the server's application, cell by
/// cell in table order, and leaves it open and unsaved. The first failing call ends the
/// export: cells already written stay, every reference held is released, and the call's
/// RunTimeError propagates. A stop requested on the token ends it the same way before its
/// next call, with the given-up error.
void RunExport(AutomationServer& server, const DesignWorkspace& workspace,
               std::stop_token stop = {});

/// A cell of a table to export: left empty, a text stored as it is, or a number.
using TableCell = std::variant<std::monostate, Text, double>;
/// Rows of cells, the first row at the sheet's top left.
using SpreadsheetTable = std::vector<std::vector<TableCell>>;

/// Writes a table into a new, visible workbook as RunExport writes a design, row by row, and
/// ends the same ways. A table of more rows or columns than a cell's position holds is refused
/// before the first call.
void RunTableExport(AutomationServer& server, const SpreadsheetTable& table,
                    std::stop_token stop = {});

}  // namespace loopwright
