#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/cross_reactivity.h"
#include "batch/design_alternatives.h"
#include "batch/design_structures.h"
#include "batch/reference_set.h"
#include "core/refusal.h"
#include "design/memory_result_box.h"
#include "design/primer_design.h"

namespace loopwright {

/// One sequence as it was read, with where it came from.
struct SequenceRecord {
  std::string name;    ///< the FASTA name or the table's name column; empty otherwise
  std::string origin;  ///< where it was read, for messages: "input.fa, line 3"
  std::string text;    ///< a sequence or a microRNA name, as read (UTF-8)
  /// Why the record was refused as it was read; nothing otherwise.
  std::optional<Refusal> refusal{};
  /// A read of a sequencer (FASTQ), whose length says nothing about its shape: it is not
  /// checked for a precursor's.
  bool sequencing_read = false;
};

/// What designing records needs besides the records.
struct RecordDesignSettings {
  /// The reference set that microRNA names are looked up in; null when there is none.
  const ReferenceSet* names = nullptr;
  /// Lists cross-reactive microRNAs from this reference set when set.
  const ReferenceSet* specificity = nullptr;
  /// The species of unnamed designs for the cross-reactivity check, and of names given
  /// without a species prefix.
  std::string species;
  /// Checks each design's hairpins and dimers when set.
  const DesignStructureChecker* structures = nullptr;
  bool render_report = false;  ///< writes each design's report with its colours
  /// How a name's refusal tells the user to give a reference set when there is none.
  std::string_view missing_names_hint = "give one with --mirbase FILE";
};

/// One record's design, or why there is none. Reused from record to record, so its
/// storage stays.
struct DesignOutcome {
  /// Why the record was not designed; nothing when it was.
  std::optional<Refusal> refusal;
  std::string name;  ///< the record's name, or the microRNA name it gave
  DesignResult design;
  MemoryResultBox report;            ///< the rendered report, when asked for
  bool specificity_checked = false;  ///< whether cross_reactivity was looked for
  std::vector<CrossReactivity> cross_reactivity;
  /// The structure checks, when asked for, their verdicts and the names of those that warn.
  std::optional<thermo::AssayStructures> structures;
  thermo::AssayVerdicts verdicts;
  std::vector<std::string_view> structure_warnings;
  /// With the structure checks: forward primers that warn nowhere, when the design's own
  /// takes part in a check that warns; best first.
  std::vector<Alternative> alternatives;
  /// What the user should know of a design made as asked, such as a record that folds like
  /// a microRNA precursor; empty when nothing.
  std::string caution;
  std::string formatted;  ///< the design as an output format writes it
};

/// Designs one record: reads its sequence (or looks up its name), designs it, checks its
/// structures, renders the report and checks cross-reactivity as the settings ask. Refusals
/// (the reader's and a primer too long for the structure checks among them) and run-time
/// errors go to the outcome's refusal.
void DesignRecord(const SequenceRecord& record, const RecordDesignSettings& settings,
                  DesignOutcome& outcome);

/// Designs one record as DesignRecord does and runs `finish` after a successful design.
/// Whatever goes wrong with the record, an exception included, is its outcome's refusal.
void DesignRecordGuarded(const SequenceRecord& record, const RecordDesignSettings& settings,
                         DesignOutcome& outcome,
                         const std::function<void(DesignOutcome&)>& finish = {});

/// The microRNAs of the reference set that a designed record's primers would likely also
/// detect: those of its own species (its entry's, or `species` when it has none), leaving
/// its own entry out; judged with `pcr` (the PCR's structure model).
std::vector<CrossReactivity> RecordCrossReactivity(
    const ReferenceSet& reference, const std::string& species, const std::string& name,
    const DesignResult& design, const thermo::StructureModel& pcr = PcrStructureModel());

}  // namespace loopwright
