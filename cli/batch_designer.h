#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "batch/record_design.h"
#include "cli/output_format.h"

namespace loopwright {

/// What a batch is asked for besides its records and its writer.
struct BatchSettings {
  /// Loads the reference set for microRNA names on first need; null when there is none.
  std::function<const ReferenceSet*()> reference;
  /// Lists cross-reactive microRNAs from this reference set when set.
  const ReferenceSet* specificity = nullptr;
  std::string species;  ///< the species of unnamed designs for the cross-reactivity check
};

/// Designs records and writes each result in input order through the writer; refusals and
/// run-time errors go to the error stream. Records are taken in chunks that all cores design
/// and format at once, so memory stays flat for inputs of any size.
class BatchDesigner {
 public:
  BatchDesigner(BatchSettings settings, DesignWriter& writer, std::ostream& err);

  void Add(SequenceRecord record);
  /// Designs and writes what is still waiting.
  void Flush();
  std::uint64_t Designed() const { return designed_; }
  std::uint64_t Failed() const { return failed_; }

 private:
  void Write(const SequenceRecord& record, const DesignOutcome& outcome);

  BatchSettings settings_;
  RecordDesignSettings design_settings_;
  DesignWriter& writer_;
  std::ostream& err_;
  std::vector<SequenceRecord> pending_;
  std::vector<DesignOutcome> outcomes_;
  std::uint64_t designed_ = 0;
  std::uint64_t failed_ = 0;
};

}  // namespace loopwright
