#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/record_reader.h"

namespace loopwright {

enum class OutputFormat { Report, Json };

/// Designs records and writes each result in input order: reports or JSON lines to the
/// output, refusals and run-time errors to the error stream. Records are taken in chunks
/// that all cores design at once, so memory stays flat for inputs of any size.
class BatchDesigner {
 public:
  BatchDesigner(OutputFormat format, bool lf_line_ends, std::ostream& out, std::ostream& err);
  ~BatchDesigner();

  void Add(SequenceRecord record);
  /// Designs and writes what is still waiting.
  void Flush();
  bool AnyFailed() const { return failed_; }

 private:
  struct Outcome {
    std::string output;
    std::string error;
  };

  void DesignRange(std::size_t first, std::size_t last);
  void Write(const SequenceRecord& record, const Outcome& outcome);

  OutputFormat format_;
  bool lf_line_ends_;
  std::ostream& out_;
  std::ostream& err_;
  std::vector<SequenceRecord> pending_;
  std::vector<Outcome> outcomes_;
  bool failed_ = false;
  bool first_report_ = true;
};

}  // namespace loopwright
