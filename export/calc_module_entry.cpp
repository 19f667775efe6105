// The one symbol of the run-time loaded Calc module; see calc_module.h.
//
// How an error travels from the Calc module to the user, and where it changes type:
// - Office exceptions (css::uno::Exception), which carry no number, become RunTimeErrors in
//   calc_server.cpp (Guarded, ConnectToOffice, CalcServer::CreateApplication); a failure
//   to start the office (std::system_error) does too, in ConnectToOffice.
// - The server's calls throw those RunTimeErrors across the module boundary to the program,
//   which catches them by type: the type is defined inline in a header both sides share, and
//   its type information is matched by name.
// - Making the server is the one call made through a C function: any exception there ends
//   at this boundary as a null server (below), which LoadCalcServer (calc_module.cpp) turns
//   into std::bad_alloc.
// - ExportToCalc (spreadsheet_export.cpp) lets RunTimeErrors pass and turns everything else
//   into one: std::bad_alloc into the out-of-memory error, other exceptions into the
//   export-failed error.
// - In the window, the export runs on a worker (ui/busy_task.cpp), which hands whatever it
//   threw to the window's thread unchanged; Form1::Run (ui/form1.cpp) shows a RunTimeError
//   in the message box.
#include "export/calc_module.h"
#include "export/calc_server.h"

extern "C" loopwright::AutomationServer* LoopwrightCreateCalcServer(
    const loopwright::CalcOptions& options) noexcept {
  try {
    return loopwright::MakeCalcServer(options).release();
  } catch (...) {
    // Making the server allocates and nothing else: a failure here is a lack of memory.
    return nullptr;
  }
}
