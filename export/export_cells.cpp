#include "export/export_cells.h"

namespace loopwright {

namespace {

constexpr char16_t FivePrimeMark[] = u"5'-";
constexpr char16_t ThreePrimeMark[] = u"-3'";

Text LengthCell(const Text& sequence) {
  return DecimalText(static_cast<long long>(sequence.size())) + u" nt";
}

Text TmCell(const Text& tm_text) { return u"Tm= " + tm_text + u" ℃"; }

/// Row label, then the sequence row: end marks on either side of it and its length.
void AddSequenceRows(std::vector<ExportCell>& cells, std::int16_t label_row, const char16_t* label,
                     const Text& sequence) {
  const auto sequence_row = static_cast<std::int16_t>(label_row + 1);
  cells.push_back({label_row, 1, label});
  cells.push_back({sequence_row, 1, FivePrimeMark});
  cells.push_back({sequence_row, 2, sequence});
  cells.push_back({sequence_row, 3, ThreePrimeMark});
  cells.push_back({sequence_row, 4, LengthCell(sequence)});
}

}  // namespace

std::vector<ExportCell> ExportCells(const DesignWorkspace& workspace) {
  std::vector<ExportCell> cells;
  cells.reserve(27);
  AddSequenceRows(cells, 1, u"miRNA序列：", HeldText(workspace.SavedMirna));
  AddSequenceRows(cells, 3, u"逆转录引物序列：", HeldText(workspace.SavedRtPrimer));
  AddSequenceRows(cells, 5, u"PCR模板序列：", HeldText(workspace.SavedTemplate));
  AddSequenceRows(cells, 7, u"正向PCR引物序列：", HeldText(workspace.SavedForward));
  cells.push_back({8, 5, TmCell(HeldText(workspace.SavedForwardTm))});
  AddSequenceRows(cells, 9, u"反向PCR引物序列：", HeldText(workspace.SavedReverse));
  cells.push_back({10, 5, TmCell(workspace.SavedReverseTm)});
  return cells;
}

}  // namespace loopwright
