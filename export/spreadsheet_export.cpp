#include "export/spreadsheet_export.h"

#include <mutex>
#include <new>

#include "export/calc_module.h"
#include "export/export_errors.h"
#include "export/export_procedure.h"

namespace loopwright {

namespace {

constexpr int OutOfMemoryErrorNumber = 7;

}  // namespace

void ExportToSpreadsheet(const DesignWorkspace& workspace) {
  ExportToSpreadsheet(workspace, DefaultCalcOptions());
}

void ExportToSpreadsheet(const DesignWorkspace& workspace, const CalcOptions& options) {
  // One export at a time: two at once could each start an office on the same pipe.
  static std::mutex one_export;
  const std::lock_guard lock(one_export);
  try {
    const std::unique_ptr<AutomationServer> server = LoadCalcServer(options, CalcModulePaths());
    RunExport(*server, workspace);
  } catch (const std::bad_alloc&) {
    throw RunTimeError(OutOfMemoryErrorNumber, "Out of memory");
  }
}

}  // namespace loopwright
