#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/design_table.h"
#include "cli/output_format.h"

namespace loopwright {

/// A design table as text: the header line, then one line per design, each made by
/// `AppendLine`, with text cells that a spreadsheet would take for a formula neutralised.
template <void (*AppendLine)(std::span<const std::string>, std::string&)>
class TextTableWriter final : public StreamWriter {
 public:
  explicit TextTableWriter(const WriterSettings& settings)
      : StreamWriter(settings), titles_(DesignTableHeader(settings.structures != nullptr)) {}

  void Begin() override {
    std::string header;
    AppendLine(std::vector<std::string>(titles_.begin(), titles_.end()), header);
    out_.Write(header);
  }

  void Format(const DesignOutcome& design, std::string& out) const override {
    thread_local DesignTableRow row;
    FillDesignTableRow(design, row);
    for (std::size_t column = 0; column < titles_.size(); ++column) {
      if (KindOf(static_cast<DesignColumn>(column)) == ColumnKind::Text) {
        NeutraliseFormula(row[column]);
      }
    }
    AppendLine(std::span(row).first(titles_.size()), out);
  }

 private:
  std::span<const std::string_view> titles_;
};

}  // namespace loopwright
