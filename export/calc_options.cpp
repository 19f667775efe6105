#include "export/calc_options.h"

namespace loopwright {

namespace {

constexpr char OfficeProgram[] = "/usr/lib/libreoffice/program/soffice";
constexpr char UserPipeName[] = "loopwright";

}  // namespace

CalcOptions DefaultCalcOptions() {
  CalcOptions options;
  options.pipe_name = UserPipeName;
  // --nodefault: no start centre besides the new workbook; --norestore: no recovery dialog
  // that would hold up the connection. A second launch hands these to a running office.
  options.office_command = {OfficeProgram, "--nologo", "--norestore", "--nodefault",
                            OfficeAcceptArgument(options.pipe_name)};
  return options;
}

std::string OfficeAcceptArgument(const std::string& pipe_name) {
  return "--accept=pipe,name=" + pipe_name + ";urp;StarOffice.ComponentContext";
}

}  // namespace loopwright
