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
constexpr std::size_t SuggestedNames = 3;

std::string Suggestions(const ReferenceSet& reference, std::string_view name) {
  std::string list;
  for (const std::string& nearest : reference.NearestNames(name, SuggestedNames)) {
    list += (list.empty() ? "" : ", ") + nearest;
  }
  return list;
}

/// Reads the sequence a record stands for: the record itself, or the reference entry it names.
void RecordSequence(const SequenceRecord& record, const RecordDesignSettings& settings,
                    DesignOutcome& outcome, MirnaSequence& mirna) {
  ReadMirnaSequence(record.text, mirna);
  if (mirna.error.empty() || !LooksLikeMirnaName(record.text)) return;
  if (settings.names == nullptr) {
    mirna.error = "'" + record.text +
                  "' looks like a microRNA name, but there is no reference set to look it up "
                  "in: give one with --mirbase FILE";
    return;
  }
  const ReferenceMirna* entry = settings.names->Find(record.text);
  if (entry == nullptr) {
    const std::string nearest = Suggestions(*settings.names, record.text);
    mirna.error = "unknown microRNA name '" + record.text + "'" +
                  (nearest.empty() ? "" : "; nearest: " + nearest);
    return;
  }
  if (outcome.name.empty()) outcome.name = entry->name;
  ReadMirnaSequence(ToUtf8(entry->sequence), mirna);
}

}  // namespace

void DesignRecord(const SequenceRecord& record, const RecordDesignSettings& settings,
                  DesignOutcome& outcome) {
  outcome.error.clear();
  outcome.name = record.name;
  outcome.cross_reactivity.clear();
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
    outcome.error = "run-time error " + std::to_string(error.Number()) + ": " + error.Description();
    return;
  }
  if (settings.render_report) RenderReport(outcome.report, outcome.design);

  if (settings.specificity != nullptr) {
    const ReferenceMirna* own =
        outcome.name.empty() ? nullptr : settings.specificity->Find(outcome.name);
    const std::string species = own != nullptr ? own->species : settings.species;
    outcome.cross_reactivity = FindCrossReactivity(
        *settings.specificity, species, own != nullptr ? own->name : std::string(),
        outcome.design.mirna, {outcome.design.ForwardMirnaLength()});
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

void DesignRecords(std::span<const SequenceRecord> records, const RecordDesignSettings& settings,
                   std::span<DesignOutcome> outcomes,
                   const std::function<void(DesignOutcome&)>& finish) {
  const std::size_t count = std::min(records.size(), outcomes.size());
  const auto design_range = [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i)
      DesignRecordGuarded(records[i], settings, outcomes[i], finish);
  };
  const std::size_t threads = std::clamp<std::size_t>(
      count / RecordsPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
  const std::size_t share = (count + threads - 1) / threads;
  std::vector<std::jthread> workers;
  for (std::size_t t = 1; t < threads; ++t) {
    workers.emplace_back(design_range, std::min(t * share, count),
                         std::min((t + 1) * share, count));
  }
  design_range(0, std::min(share, count));
}

}  // namespace loopwright
