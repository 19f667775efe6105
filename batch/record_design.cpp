#include "batch/record_design.h"

#include <algorithm>
#include <thread>

#include "batch/mirna_sequence.h"
#include "core/run_time_error.h"
#include "design/report_writer.h"

namespace loopwright {

namespace {

/// Below this many records per core a span is designed on fewer threads.
constexpr std::size_t RecordsPerThread = 64;
/// Reads the sequence a record stands for: the record itself, or the reference entry it names.
void RecordSequence(const SequenceRecord& record, const RecordDesignSettings& settings,
                    DesignOutcome& outcome, MirnaSequence& mirna) {
  ReadMirnaSequence(record.text, mirna);
  if (mirna.error.empty() || !LooksLikeMirnaName(record.text)) return;
  if (settings.names == nullptr) {
    mirna.error = "'" + record.text +
                  "' looks like a microRNA name, but there is no reference set to look it up "
                  "in: " +
                  std::string(settings.missing_names_hint);
    return;
  }
  const ReferenceMirna* entry = settings.names->Find(record.text);
  if (entry == nullptr) {
    mirna.error = UnknownNameMessage(*settings.names, record.text);
    return;
  }
  if (outcome.name.empty()) outcome.name = entry->name;
  ReadMirnaSequence(ToUtf8(entry->sequence), mirna);
}

}  // namespace

void DesignRecord(const SequenceRecord& record, const RecordDesignSettings& settings,
                  DesignOutcome& outcome) {
  outcome.error.clear();
  outcome.run_time_error.reset();
  outcome.name = record.name;
  outcome.cross_reactivity.clear();
  outcome.structures.reset();
  outcome.structure_warnings.clear();
  outcome.specificity_checked = settings.specificity != nullptr;
  if (!record.error.empty()) {
    outcome.error = record.error;
    return;
  }
  // One sequence and one workspace per thread: they keep their storage from design to design.
  thread_local MirnaSequence mirna;
  thread_local DesignWorkspace workspace;
  RecordSequence(record, settings, outcome, mirna);
  if (!mirna.error.empty()) {
    outcome.error = mirna.error;
    return;
  }

  try {
    DesignPrimers(workspace, mirna.sequence, DefaultStemLoop, outcome.design);
  } catch (const RunTimeError& error) {
    outcome.error = Describe(error);
    outcome.run_time_error = error;
    return;
  }
  if (settings.structures != nullptr) {
    settings.structures->Check(outcome);
    if (!outcome.error.empty()) return;
  }
  if (settings.render_report) RenderReport(outcome.report, outcome.design);

  if (settings.specificity != nullptr) {
    outcome.cross_reactivity = RecordCrossReactivity(*settings.specificity, settings.species,
                                                     outcome.name, outcome.design);
  }
}

void DesignRecordGuarded(const SequenceRecord& record, const RecordDesignSettings& settings,
                         DesignOutcome& outcome,
                         const std::function<void(DesignOutcome&)>& finish) {
  // Whatever goes wrong with one record is that record's error; the others go on.
  try {
    DesignRecord(record, settings, outcome);
    if (finish && outcome.error.empty()) finish(outcome);
  } catch (const std::exception& error) {
    outcome.error = error.what();
  } catch (...) {
    outcome.error = "an unexpected error";
  }
}

std::vector<CrossReactivity> RecordCrossReactivity(const ReferenceSet& reference,
                                                   const std::string& species,
                                                   const std::string& name,
                                                   const DesignResult& design) {
  const ReferenceMirna* own = name.empty() ? nullptr : reference.Find(name);
  return FindCrossReactivity(reference, own != nullptr ? own->species : species,
                             own != nullptr ? own->name : std::string(), design.mirna,
                             {design.ForwardMirnaLength()});
}

void DesignRecords(std::span<const SequenceRecord> records, const RecordDesignSettings& settings,
                   std::span<DesignOutcome> outcomes,
                   const std::function<void(DesignOutcome&)>& finish) {
  const std::size_t count = std::min(records.size(), outcomes.size());
  const auto design_range = [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i)
      DesignRecordGuarded(records[i], settings, outcomes[i], finish);
  };
  const unsigned cores =
      settings.threads > 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::clamp<std::size_t>(count / RecordsPerThread, 1, cores);
  const std::size_t share = (count + threads - 1) / threads;
  std::vector<std::jthread> workers;
  for (std::size_t t = 1; t < threads; ++t) {
    workers.emplace_back(design_range, std::min(t * share, count),
                         std::min((t + 1) * share, count));
  }
  design_range(0, std::min(share, count));
}

}  // namespace loopwright
