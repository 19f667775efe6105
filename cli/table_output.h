#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/design_table.h"
#include "cli/output_format.h"

namespace loopwright {

/// A design table as text: the header line, then one line per design, each made by
/// `AppendLine`.
template <void (*AppendLine)(std::span<const std::string>, std::string&)>
class TextTableWriter final : public StreamWriter {
 public:
  using StreamWriter::StreamWriter;

  void Begin() override {
    const auto& titles = DesignTableHeader();
    std::string header;
    AppendLine(std::vector<std::string>(titles.begin(), titles.end()), header);
    out_ << header;
  }

  void Format(const DesignOutcome& design, std::string& out) const override {
    thread_local DesignTableRow row;
    FillDesignTableRow(design, row);
    AppendLine(row, out);
  }
};

}  // namespace loopwright
