#include "cli/design_json.h"

#include <nlohmann/json.hpp>

#include "export/export_cells.h"

namespace loopwright {

std::string DesignJson(const std::string& name, const DesignWorkspace& workspace,
                       const MemoryResultBox& box) {
  const auto saved = [](const TextHolder& holder) { return ToUtf8(holder.value_or(Text())); };

  nlohmann::ordered_json design;
  if (!name.empty()) design["name"] = name;
  design["mirna"] = saved(workspace.SavedMirna);
  design["rtPrimer"] = saved(workspace.SavedRtPrimer);
  design["pcrTemplate"] = saved(workspace.SavedTemplate);
  design["templateComplement"] = ToUtf8(workspace.ComplementSeq);
  design["forwardPrimer"] = ToUtf8(workspace.ForwardPrimer);
  design["forwardTm"] = saved(workspace.SavedForwardTm);
  design["reversePrimer"] = ToUtf8(workspace.ReversePrimer);
  design["reverseTm"] = ToUtf8(workspace.SavedReverseTm);
  design["report"] = ToUtf8(box.TextRef());

  auto& spans = design["spans"] = nlohmann::ordered_json::array();
  for (const ColourSpan& span : box.Spans()) {
    spans.push_back({{"start", span.start}, {"length", span.length}, {"color", span.colour}});
  }
  auto& cells = design["cells"] = nlohmann::ordered_json::array();
  for (const ExportCell& cell : ExportCells(workspace)) {
    cells.push_back({{"row", cell.row}, {"column", cell.column}, {"value", ToUtf8(cell.value)}});
  }
  return design.dump();
}

}  // namespace loopwright
