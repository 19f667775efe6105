#include "cli/batch_designer.h"

#include <algorithm>

#include "batch/mirna_sequence.h"

namespace loopwright {

namespace {

constexpr std::size_t ChunkSize = 4096;

}  // namespace

BatchDesigner::BatchDesigner(BatchSettings settings, DesignWriter& writer, std::ostream& err)
    : settings_(std::move(settings)), writer_(writer), err_(err) {
  design_settings_.specificity = settings_.specificity;
  design_settings_.species = settings_.species;
  design_settings_.render_report = writer_.NeedsReport();
  pending_.reserve(ChunkSize);
  outcomes_.resize(ChunkSize);
}

void BatchDesigner::Add(SequenceRecord record) {
  pending_.push_back(std::move(record));
  if (pending_.size() == ChunkSize) Flush();
}

void BatchDesigner::Flush() {
  if (design_settings_.names == nullptr && settings_.reference &&
      std::any_of(pending_.begin(), pending_.end(),
                  [](const SequenceRecord& record) { return LooksLikeMirnaName(record.text); })) {
    design_settings_.names = settings_.reference();
  }
  const std::span<DesignOutcome> outcomes(outcomes_.data(), pending_.size());
  DesignRecords(pending_, design_settings_, outcomes, [this](DesignOutcome& outcome) {
    outcome.formatted.clear();
    writer_.Format(outcome, outcome.formatted);
  });
  for (std::size_t i = 0; i < pending_.size(); ++i) Write(pending_[i], outcomes[i]);
  pending_.clear();
}

void BatchDesigner::Write(const SequenceRecord& record, const DesignOutcome& outcome) {
  if (!outcome.error.empty()) {
    ++failed_;
    err_ << "loopwright-cli: ";
    if (!record.name.empty())
      err_ << record.name << " (" << record.origin << ")";
    else
      err_ << record.origin;
    err_ << ": " << outcome.error << '\n';
    return;
  }
  ++designed_;
  writer_.Write(outcome);
}

}  // namespace loopwright
