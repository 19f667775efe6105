#pragma once

#include "core/run_time_error.h"

namespace loopwright {

/// The spreadsheet application is missing, cannot be started or does not answer.
inline constexpr int CannotCreateApplicationErrorNumber = 429;
/// The application ended or crashed while the export was talking to it.
inline constexpr int ConnectionLostErrorNumber = 462;
/// No worksheet answers to the name looked up.
inline constexpr int SheetNotFoundErrorNumber = 9;
/// The object found under the name is not a worksheet.
inline constexpr int NotAWorksheetErrorNumber = 13;
/// A call the application refused: the workbook was closed meanwhile, or any other failure
/// it reports.
inline constexpr int SpreadsheetCallErrorNumber = 1004;

inline RunTimeError SpreadsheetNotInstalledError() {
  return RunTimeError(CannotCreateApplicationErrorNumber,
                      "The spreadsheet application is not installed: LibreOffice Calc was not "
                      "found. Install LibreOffice Calc (Debian package libreoffice-calc) to "
                      "export designs.");
}

}  // namespace loopwright
