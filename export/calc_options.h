#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace loopwright {

/// Where the LibreOffice Calc server finds the office and how it treats the new workbook.
struct CalcOptions {
  /// Name of the UNO pipe the office accepts connections on.
  std::string pipe_name;
  /// Program and arguments that start the office when nothing answers on the pipe; empty
  /// means connect only, to an office started by someone else.
  std::vector<std::string> office_command;
  /// Upper bound on starting the office and connecting to it.
  std::chrono::milliseconds connect_bound{60000};
  /// Keeps new workbooks hidden, for offices that run without a display.
  bool hidden = false;
};

/// The user's LibreOffice: a running instance is reused, otherwise it is started with its
/// window on the user's display.
CalcOptions DefaultCalcOptions();

/// The arguments that make an office accept UNO connections on the named pipe.
std::string OfficeAcceptArgument(const std::string& pipe_name);

}  // namespace loopwright
