#pragma once

#include <memory>
#include <string>
#include <vector>

#include "export/automation_server.h"
#include "export/calc_options.h"

namespace loopwright {

/// The LibreOffice Calc server lives in a module loaded at run time, so that the program
/// runs without LibreOffice; this function of the module makes a server.
using CalcServerFactory = AutomationServer* (*)(const CalcOptions& options);
inline constexpr char CalcServerFactoryName[] = "LoopwrightCreateCalcServer";

/// Where the module may be: beside the program, in the installed library folder, and in
/// the build tree.
std::vector<std::string> CalcModulePaths();

/// A Calc server from the first module found on the paths. Throws the not-installed
/// RunTimeError when there is none or LibreOffice's libraries are missing.
std::unique_ptr<AutomationServer> LoadCalcServer(const CalcOptions& options,
                                                 const std::vector<std::string>& module_paths);

}  // namespace loopwright
