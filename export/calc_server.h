#pragma once

#include <memory>

#include "export/automation_server.h"
#include "export/calc_options.h"

namespace loopwright {

/// The spreadsheet application as LibreOffice Calc over UNO. The application is the office
/// reached on the options' pipe (started when nothing answers there), a workbook is a new
/// "Untitled" Calc document, and office exceptions become numbered RunTimeErrors.
std::unique_ptr<AutomationServer> MakeCalcServer(const CalcOptions& options);

}  // namespace loopwright
