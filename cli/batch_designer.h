#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/record_reader.h"
#include "cli/reference_set.h"

namespace loopwright {

enum class OutputFormat { Report, Json, Tsv, Csv, Xlsx };

class DesignJsonWriter;
class XlsxTable;

/// What a batch is asked for besides its records.
struct BatchSettings {
  OutputFormat format = OutputFormat::Report;
  bool lf_line_ends = false;  ///< reports on a terminal end their lines with LF alone
  /// Loads the reference set for microRNA names on first need; null when there is none.
  std::function<const ReferenceSet*()> reference;
  /// Lists cross-reactive microRNAs from this reference set when set.
  const ReferenceSet* specificity = nullptr;
  std::string species;  ///< the species of unnamed designs for the cross-reactivity check
};

/// Designs records and writes each result in input order: reports, JSON lines or table rows
/// to the output, refusals and run-time errors to the error stream. Records are taken in
/// chunks that all cores design at once, so memory stays flat for inputs of any size.
class BatchDesigner {
 public:
  /// Table formats write their header at once; xlsx goes to `xlsx` instead of `out`.
  BatchDesigner(BatchSettings settings, std::ostream& out, std::ostream& err,
                XlsxTable* xlsx = nullptr);
  ~BatchDesigner();

  void Add(SequenceRecord record);
  /// Designs and writes what is still waiting.
  void Flush();
  std::uint64_t Designed() const { return designed_; }
  std::uint64_t Failed() const { return failed_; }

 private:
  struct Outcome;

  void DesignRange(std::size_t first, std::size_t last);
  void Design(const SequenceRecord& record, Outcome& outcome, DesignJsonWriter& json) const;
  void Write(const SequenceRecord& record, const Outcome& outcome);

  BatchSettings settings_;
  const ReferenceSet* names_ = nullptr;
  std::ostream& out_;
  std::ostream& err_;
  XlsxTable* xlsx_;
  std::vector<SequenceRecord> pending_;
  std::vector<Outcome> outcomes_;
  std::uint64_t designed_ = 0;
  std::uint64_t failed_ = 0;
};

}  // namespace loopwright
