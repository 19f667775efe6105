#include "cli/design_json.h"

#include "export/export_cells.h"

namespace loopwright {

namespace {

using Json = nlohmann::ordered_json;


Json& Resized(Json& array, std::size_t size) {
  if (!array.is_array() || array.size() != size) array = Json::array();
  while (array.size() < size) array.push_back(Json::object());
  return array;
}

}  // namespace

std::string DesignJsonWriter::Line(const std::string& name, const DesignWorkspace& workspace,
                                   const MemoryResultBox& box,
                                   const std::vector<CrossReactivity>* cross_reactivity) {
  if (design_.contains("name") == name.empty() ||
      design_.contains("specificity") != (cross_reactivity != nullptr)) {
    design_ = Json::object();
  }
  if (!name.empty()) design_["name"] = name;
  design_["mirna"] = ToUtf8(HeldText(workspace.SavedMirna));
  design_["rtPrimer"] = ToUtf8(HeldText(workspace.SavedRtPrimer));
  design_["pcrTemplate"] = ToUtf8(HeldText(workspace.SavedTemplate));
  design_["templateComplement"] = ToUtf8(workspace.ComplementSeq);
  design_["forwardPrimer"] = ToUtf8(workspace.ForwardPrimer);
  design_["forwardTm"] = ToUtf8(HeldText(workspace.SavedForwardTm));
  design_["reversePrimer"] = ToUtf8(workspace.ReversePrimer);
  design_["reverseTm"] = ToUtf8(workspace.SavedReverseTm);
  design_["report"] = ToUtf8(box.TextRef());

  Json& spans = Resized(design_["spans"], box.Spans().size());
  for (std::size_t i = 0; i < box.Spans().size(); ++i) {
    const ColourSpan& span = box.Spans()[i];
    spans[i]["start"] = span.start;
    spans[i]["length"] = span.length;
    spans[i]["color"] = span.colour;
  }
  const std::vector<ExportCell> cell_values = ExportCells(workspace);
  Json& cells = Resized(design_["cells"], cell_values.size());
  for (std::size_t i = 0; i < cell_values.size(); ++i) {
    cells[i]["row"] = cell_values[i].row;
    cells[i]["column"] = cell_values[i].column;
    cells[i]["value"] = ToUtf8(cell_values[i].value);
  }
  if (cross_reactivity != nullptr) {
    Json& hits = design_["specificity"] = Json::array();
    for (const CrossReactivity& hit : *cross_reactivity) {
      hits.push_back({{"name", hit.name}, {"mismatches", hit.mismatches}});
    }
  }
  return design_.dump() + '\n';
}

}  // namespace loopwright
