// The one symbol of the run-time loaded Calc module; see calc_module.h.
#include "export/calc_module.h"
#include "export/calc_server.h"

extern "C" loopwright::AutomationServer* LoopwrightCreateCalcServer(
    const loopwright::CalcOptions& options) noexcept {
  try {
    return loopwright::MakeCalcServer(options).release();
  } catch (...) {
    return nullptr;
  }
}
