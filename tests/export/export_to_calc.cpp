// Designs a microRNA and exports it to the user's LibreOffice Calc, as the Export button
// does: for trying the export by hand and for the README's screenshot.
#include <iostream>

#include "core/run_time_error.h"
#include "design/design_command.h"
#include "design/memory_design_form.h"
#include "export/spreadsheet_export.h"

int main(int argc, char** argv) {
  using namespace loopwright;
  DesignWorkspace workspace;
  MemoryDesignForm form(FromUtf8(argc > 1 ? argv[1] : "UAGCUUAUCAGACUGAUGUUGA"));
  DesignResult design;
  DesignCommand(workspace, form, design);
  try {
    ExportToSpreadsheet(workspace);
  } catch (const RunTimeError& error) {
    std::cerr << "export_to_calc: error " << error.Number() << ": " << error.Description() << '\n';
    return 1;
  }
  return 0;
}
