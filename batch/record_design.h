#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "batch/cross_reactivity.h"
#include "batch/reference_set.h"
#include "design/memory_result_box.h"
#include "design/primer_design.h"

namespace loopwright {

/// One sequence as it was read, with where it came from.
struct SequenceRecord {
  std::string name;    ///< the FASTA name or the table's name column; empty otherwise
  std::string origin;  ///< where it was read, for messages: "input.fa, line 3"
  std::string text;    ///< a sequence or a microRNA name, as read (UTF-8)
  std::string error;   ///< why the record was refused as it was read; empty otherwise
};

/// What designing records needs besides the records.
struct RecordDesignSettings {
  /// The reference set that microRNA names are looked up in; null when there is none.
  const ReferenceSet* names = nullptr;
  /// Lists cross-reactive microRNAs from this reference set when set.
  const ReferenceSet* specificity = nullptr;
  std::string species;         ///< the species of unnamed designs for the cross-reactivity check
  bool render_report = false;  ///< writes each design's report with its colours
};

/// One record's design, or why there is none. Reused from record to record, so its
/// storage stays.
struct DesignOutcome {
  std::string error;  ///< empty when the record was designed
  std::string name;   ///< the record's name, or the microRNA name it gave
  DesignResult design;
  MemoryResultBox report;            ///< the rendered report, when asked for
  bool specificity_checked = false;  ///< whether cross_reactivity was looked for
  std::vector<CrossReactivity> cross_reactivity;
  std::string formatted;  ///< the design as an output format writes it
};

/// Designs one record: reads its sequence (or looks up its name), designs it, renders the
/// report and checks cross-reactivity as the settings ask. Refusals (the reader's among
/// them) and run-time errors go to the outcome's error.
void DesignRecord(const SequenceRecord& record, const RecordDesignSettings& settings,
                  DesignOutcome& outcome);

/// Designs one record as DesignRecord does and runs `finish` after a successful design.
/// Whatever goes wrong with the record, an exception included, is its outcome's error.
void DesignRecordGuarded(const SequenceRecord& record, const RecordDesignSettings& settings,
                         DesignOutcome& outcome,
                         const std::function<void(DesignOutcome&)>& finish = {});

/// Designs the records on all cores; outcome i belongs to record i. `finish` runs on the
/// designing thread right after each successful design, so formatting can run in parallel
/// too.
void DesignRecords(std::span<const SequenceRecord> records, const RecordDesignSettings& settings,
                   std::span<DesignOutcome> outcomes,
                   const std::function<void(DesignOutcome&)>& finish = {});

}  // namespace loopwright
