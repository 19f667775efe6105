// The report format: each design's coloured report as plain text, as the window shows it.
#include <algorithm>

#include "cli/output_format.h"

namespace loopwright {

namespace {

class ReportWriter final : public StreamWriter {
 public:
  explicit ReportWriter(const WriterSettings& settings)
      : StreamWriter(settings), line_end_(settings.lf_line_ends ? "\n" : "\r\n") {}

  bool NeedsReport() const override { return true; }

  void Format(const DesignOutcome& design, std::string& out) const override {
    if (!design.name.empty()) out.append(">").append(design.name).append(line_end_);
    const std::size_t report_start = out.size();
    AppendUtf8(out, design.report.TextRef());
    if (line_end_ == "\n")
      out.erase(std::remove(out.begin() + report_start, out.end(), '\r'), out.end());
  }

  void Write(const DesignOutcome& design) override {
    // One empty line between two reports.
    if (written_++ > 0) out_.Write(line_end_);
    out_.Write(design.formatted);
  }

 private:
  std::string_view line_end_;
  std::uint64_t written_ = 0;
};

}  // namespace

extern const OutputFormat ReportFormat{"report", ".txt",
                                       "the report as the window shows it, one after another",
                                       false, MakeWriter<ReportWriter>};

}  // namespace loopwright
