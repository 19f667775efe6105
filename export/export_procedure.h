#pragma once

#include <stop_token>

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

}  // namespace loopwright
