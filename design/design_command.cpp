#include "design/design_command.h"

#include "design/report_writer.h"

namespace loopwright {

std::optional<DesignResult> DesignCommand(DesignWorkspace& workspace, DesignForm& form) {
  if (form.MirnaText().empty()) {
    form.ShowMessage(EmptyMirnaMessage);
    return std::nullopt;
  }
  ResultBox& box = form.Results();
  box.SetText(Text());

  DesignResult design = DesignPrimers(workspace, form.MirnaText(), form.StemLoopText());
  const ReportPositions positions = WriteReport(box, design);
  form.SetExportEnabled(true);
  ColourPass(box, positions, design);
  return design;
}

}  // namespace loopwright
