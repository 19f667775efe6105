#include "export/spreadsheet_export.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>

#include "core/run_time_error.h"
#include "export/calc_module.h"
#include "export/export_procedure.h"

namespace loopwright {

namespace {

/// Runs an export on a Calc server of the options, one at a time.
void WithCalcServer(const CalcOptions& options,
                    const std::function<void(AutomationServer&)>& export_to) {
  // One export at a time: two at once could each start an office on the same pipe.
  static std::mutex one_export;
  const std::lock_guard lock(one_export);
  try {
    const std::unique_ptr<AutomationServer> server = LoadCalcServer(options, CalcModulePaths());
    export_to(*server);
  } catch (const RunTimeError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryError();
  } catch (const std::exception& error) {
    // The window and the command line report run-time errors only: whatever else escapes
    // the module, the file system or the standard library becomes one here.
    throw ExportFailedError(error.what());
  } catch (...) {
    throw ExportFailedError("an error of unknown kind");
  }
}

}  // namespace

void ExportToSpreadsheet(const DesignWorkspace& workspace, const std::string& title,
                         std::stop_token stop) {
  CalcOptions options = DefaultCalcOptions();
  options.workbook_title = title;
  ExportToCalc(workspace, options, std::move(stop));
}

void ExportToCalc(const DesignWorkspace& workspace, const CalcOptions& options,
                  std::stop_token stop) {
  WithCalcServer(options,
                 [&](AutomationServer& server) { RunExport(server, workspace, std::move(stop)); });
}

void ExportTableToSpreadsheet(const SpreadsheetTable& table, std::stop_token stop) {
  ExportTableToCalc(table, DefaultCalcOptions(), std::move(stop));
}

void ExportTableToCalc(const SpreadsheetTable& table, const CalcOptions& options,
                       std::stop_token stop) {
  WithCalcServer(options,
                 [&](AutomationServer& server) { RunTableExport(server, table, std::move(stop)); });
}

}  // namespace loopwright
