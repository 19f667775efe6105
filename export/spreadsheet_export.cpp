#include "export/spreadsheet_export.h"

#include <signal.h>

#include <exception>
#include <mutex>
#include <new>

#include "export/calc_module.h"
#include "export/export_errors.h"
#include "export/export_procedure.h"

namespace loopwright {

namespace {

constexpr int OutOfMemoryErrorNumber = 7;

/// Blocks SIGPIPE in the exporting thread for the export. The office connection's threads
/// start from this thread and keep its mask, so a write to an office that has just died
/// fails with an error instead of ending the program.
class BrokenPipeSignalBlocked {
 public:
  BrokenPipeSignalBlocked() {
    sigemptyset(&broken_pipe_);
    sigaddset(&broken_pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken_pipe_, &previous_);
  }
  BrokenPipeSignalBlocked(const BrokenPipeSignalBlocked&) = delete;
  BrokenPipeSignalBlocked& operator=(const BrokenPipeSignalBlocked&) = delete;
  ~BrokenPipeSignalBlocked() {
    if (sigismember(&previous_, SIGPIPE) == 0) {
      const timespec no_wait{};
      while (sigtimedwait(&broken_pipe_, nullptr, &no_wait) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t broken_pipe_;
  sigset_t previous_;
};

}  // namespace

void ExportToSpreadsheet(const DesignWorkspace& workspace) {
  ExportToCalc(workspace, DefaultCalcOptions());
}

void ExportToCalc(const DesignWorkspace& workspace, const CalcOptions& options) {
  // One export at a time: two at once could each start an office on the same pipe.
  static std::mutex one_export;
  const std::lock_guard lock(one_export);
  const BrokenPipeSignalBlocked no_broken_pipe_signal;
  try {
    const std::unique_ptr<AutomationServer> server = LoadCalcServer(options, CalcModulePaths());
    RunExport(*server, workspace);
  } catch (const RunTimeError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw RunTimeError(OutOfMemoryErrorNumber, "Out of memory");
  } catch (const std::exception& error) {
    // The window and the command line report run-time errors only.
    throw RunTimeError(SpreadsheetCallErrorNumber, std::string("Export failed: ") + error.what());
  }
}

}  // namespace loopwright
