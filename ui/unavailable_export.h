#pragma once

#include "core/design_workspace.h"
#include "core/run_time_error.h"

namespace loopwright {

/// The Export button's action while this build has no spreadsheet back end.
inline void UnavailableExport(const DesignWorkspace&) {
  throw RunTimeError(429, "The spreadsheet export is not available in this build");
}

}  // namespace loopwright
