/*
 * Carries out the Design button on a DesignForm: checks the microRNA box, clears the result box,
 * runs the design, then writes, enables and colours the report.
 */
#include "design/design_command.h"

#include "design/report_writer.h"

namespace loopwright {

bool DesignCommand(DesignWorkspace& workspace, DesignForm& form, DesignResult& design) {
  const Text mirna = form.MirnaText();
  if (mirna.empty()) {
    form.ShowMessage(EmptyMirnaMessage);
    return false;
  }
  ResultBox& box = form.Results();
  box.SetText(Text());

  DesignPrimers(workspace, mirna, form.StemLoopText(), design);
  // ColourPass needs the positions WriteReport returns, so colouring can only follow the writing.
  const ReportPositions positions = WriteReport(box, design);
  form.SetExportEnabled(true);
  ColourPass(box, positions, design);
  return true;
}

}  // namespace loopwright
