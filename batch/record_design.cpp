#include "batch/record_design.h"

#include <cstdio>

#include "batch/mirna_sequence.h"
#include "batch/precursor_shape.h"
#include "design/report_writer.h"

namespace loopwright {

namespace {

/// Reads the sequence a record stands for: the record itself, or the reference entry it names.
void RecordSequence(const SequenceRecord& record, const RecordDesignSettings& settings,
                    DesignOutcome& outcome, MirnaSequence& mirna) {
  ReadMirnaSequence(record.text, mirna);
  if (!mirna.refusal || !LooksLikeMirnaName(record.text)) return;
  if (settings.names == nullptr) {
    mirna.refusal = Refusal{RefusalKind::NoReferenceSet,
                            "'" + record.text +
                                "' looks like a microRNA name, but there is no reference set to "
                                "look it up in: " +
                                std::string(settings.missing_names_hint)};
    return;
  }
  const ReferenceMirna* entry = settings.names->FindName(record.text, settings.species);
  if (entry == nullptr) {
    mirna.refusal = Refusal{RefusalKind::UnknownName,
                            UnknownNameMessage(*settings.names, record.text, settings.species,
                                               settings.missing_names_hint)};
    return;
  }
  if (outcome.name.empty()) outcome.name = entry->name;
  ReadMirnaSequence(ToUtf8(entry->sequence), mirna);
}

/// The caution for a sequence that folds like a precursor; empty for any other.
std::string PrecursorCaution(TextView rna) {
  const std::optional<double> energy = PrecursorHairpinEnergy(rna);
  if (!energy) return {};
  char figures[64];
  std::snprintf(figures, sizeof figures, "%.1f kcal/mol, %.2f a letter", *energy,
                *energy / static_cast<double>(rna.size()));
  return std::to_string(rna.size()) + " letters that fold into a hairpin (" + figures +
         ") as a microRNA precursor does: designed as given, but a stem-loop assay measures a "
         "mature microRNA; give the mature one (its 18 to 25 letters, or its name)";
}

}  // namespace

void DesignRecord(const SequenceRecord& record, const RecordDesignSettings& settings,
                  DesignOutcome& outcome) {
  outcome.refusal.reset();
  outcome.name = record.name;
  outcome.cross_reactivity.clear();
  outcome.structures.reset();
  outcome.verdicts = {};
  outcome.structure_warnings.clear();
  outcome.alternatives.clear();
  outcome.caution.clear();
  outcome.specificity_checked = settings.specificity != nullptr;
  if (record.refusal) {
    outcome.refusal = record.refusal;
    return;
  }
  // One sequence and one workspace per thread: they keep their storage from design to design.
  thread_local MirnaSequence mirna;
  thread_local DesignWorkspace workspace;
  RecordSequence(record, settings, outcome, mirna);
  if (mirna.refusal) {
    outcome.refusal = std::move(mirna.refusal);
    return;
  }

  try {
    DesignPrimers(workspace, mirna.sequence, DefaultStemLoop, outcome.design);
  } catch (const RunTimeError& error) {
    outcome.refusal = RefusalOf(error);
    return;
  }
  if (settings.structures != nullptr) {
    settings.structures->Check(outcome);
    if (outcome.refusal) return;
  }
  if (!record.sequencing_read) outcome.caution = PrecursorCaution(mirna.sequence);
  if (settings.render_report) RenderReport(outcome.report, outcome.design);

  if (settings.specificity != nullptr) {
    // The PCR's conditions given with the structure checks hold for cross-reactivity too.
    outcome.cross_reactivity = RecordCrossReactivity(
        *settings.specificity, settings.species, outcome.name, outcome.design,
        settings.structures != nullptr ? settings.structures->PcrModel() : PcrStructureModel());
  }
}

void DesignRecordGuarded(const SequenceRecord& record, const RecordDesignSettings& settings,
                         DesignOutcome& outcome,
                         const std::function<void(DesignOutcome&)>& finish) {
  // Whatever goes wrong with one record is that record's error; the others go on.
  try {
    DesignRecord(record, settings, outcome);
    if (finish && !outcome.refusal) finish(outcome);
  } catch (...) {
    outcome.refusal = CurrentRefusal();
  }
}

std::vector<CrossReactivity> RecordCrossReactivity(const ReferenceSet& reference,
                                                   const std::string& species,
                                                   const std::string& name,
                                                   const DesignResult& design,
                                                   const thermo::StructureModel& pcr) {
  const ReferenceMirna* own = name.empty() ? nullptr : reference.Find(name);
  return FindCrossReactivity(reference, own != nullptr ? own->species : species,
                             own != nullptr ? own->name : std::string(), design.mirna,
                             {design.ForwardMirnaLength()}, CandidateFilter::Seed, pcr);
}

}  // namespace loopwright
