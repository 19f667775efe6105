#include "cli/batch_designer.h"

#include <algorithm>
#include <thread>

#include "cli/design_json.h"
#include "cli/design_table.h"
#include "cli/mirna_sequence.h"
#include "cli/specificity.h"
#include "cli/xlsx_table.h"
#include "core/run_time_error.h"
#include "design/memory_design_form.h"

namespace loopwright {

namespace {

constexpr std::size_t ChunkSize = 4096;
/// Below this many records per core a chunk is designed on fewer threads.
constexpr std::size_t RecordsPerThread = 64;
constexpr std::size_t SuggestedNames = 3;

std::string Suggestions(const ReferenceSet& reference, std::string_view name) {
  std::string list;
  for (const std::string& nearest : reference.NearestNames(name, SuggestedNames)) {
    list += (list.empty() ? "" : ", ") + nearest;
  }
  return list;
}

}  // namespace

struct BatchDesigner::Outcome {
  std::string error;
  std::string name;               ///< the record's name, or the microRNA name it gave
  std::string text;               ///< the design as the output format writes it
  std::vector<std::string> row;   ///< the table row, for xlsx
};

BatchDesigner::BatchDesigner(BatchSettings settings, std::ostream& out, std::ostream& err,
                             XlsxTable* xlsx)
    : settings_(std::move(settings)), out_(out), err_(err), xlsx_(xlsx) {
  pending_.reserve(ChunkSize);
  if (settings_.format == OutputFormat::Tsv) out_ << TsvLine(DesignTableHeader());
  if (settings_.format == OutputFormat::Csv) out_ << CsvLine(DesignTableHeader());
}

BatchDesigner::~BatchDesigner() = default;

void BatchDesigner::Add(SequenceRecord record) {
  pending_.push_back(std::move(record));
  if (pending_.size() == ChunkSize) Flush();
}

void BatchDesigner::Design(const SequenceRecord& record, Outcome& outcome,
                           DesignJsonWriter& json) const {
  outcome.name = record.name;
  MirnaSequence mirna = ReadMirnaSequence(record.text);
  if (!mirna.error.empty() && LooksLikeMirnaName(record.text)) {
    if (names_ == nullptr) {
      outcome.error = "'" + record.text +
                      "' looks like a microRNA name, but there is no reference set to look it "
                      "up in: give one with --mirbase FILE";
      return;
    }
    const ReferenceMirna* entry = names_->Find(record.text);
    if (entry == nullptr) {
      outcome.error = "unknown microRNA name '" + record.text + "'; nearest: " +
                      Suggestions(*names_, record.text);
      return;
    }
    if (outcome.name.empty()) outcome.name = entry->name;
    mirna = ReadMirnaSequence(ToUtf8(entry->sequence));
  }
  if (!mirna.error.empty()) {
    outcome.error = std::move(mirna.error);
    return;
  }

  DesignWorkspace workspace;
  MemoryDesignForm form(std::move(mirna.sequence));
  std::optional<ForwardSearch> search;
  try {
    search = DesignCommand(workspace, form);
  } catch (const RunTimeError& error) {
    outcome.error =
        "run-time error " + std::to_string(error.Number()) + ": " + error.Description();
    return;
  }

  std::vector<CrossReactivity> cross_reactivity;
  if (settings_.specificity != nullptr) {
    const ReferenceMirna* own = outcome.name.empty() ? nullptr : settings_.specificity->Find(outcome.name);
    const std::string species = own != nullptr ? own->species : settings_.species;
    cross_reactivity = FindCrossReactivity(
        *settings_.specificity, species, own != nullptr ? own->name : std::string(),
        form.MirnaText(), {workspace.ForwardPrimer.size() - search->tail_length});
  }

  switch (settings_.format) {
    case OutputFormat::Report:
      outcome.text = ToUtf8(form.Box().TextRef());
      if (settings_.lf_line_ends) std::erase(outcome.text, '\r');
      break;
    case OutputFormat::Json:
      outcome.text = json.Line(outcome.name, workspace, form.Box(),
                               settings_.specificity != nullptr ? &cross_reactivity : nullptr);
      break;
    case OutputFormat::Tsv:
      outcome.text = TsvLine(DesignTableRow(outcome.name, workspace, *search, cross_reactivity));
      break;
    case OutputFormat::Csv:
      outcome.text = CsvLine(DesignTableRow(outcome.name, workspace, *search, cross_reactivity));
      break;
    case OutputFormat::Xlsx:
      outcome.row = DesignTableRow(outcome.name, workspace, *search, cross_reactivity);
      break;
  }
}

void BatchDesigner::DesignRange(std::size_t first, std::size_t last) {
  DesignJsonWriter json;
  for (std::size_t i = first; i < last; ++i) Design(pending_[i], outcomes_[i], json);
}

void BatchDesigner::Flush() {
  if (names_ == nullptr && settings_.reference &&
      std::any_of(pending_.begin(), pending_.end(),
                  [](const SequenceRecord& record) { return LooksLikeMirnaName(record.text); })) {
    names_ = settings_.reference();
  }

  const std::size_t count = pending_.size();
  outcomes_.assign(count, Outcome());
  const std::size_t threads = std::clamp<std::size_t>(
      count / RecordsPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
  {
    std::vector<std::jthread> workers;
    const std::size_t share = (count + threads - 1) / threads;
    for (std::size_t t = 1; t < threads; ++t) {
      workers.emplace_back([this, t, share, count] {
        DesignRange(std::min(t * share, count), std::min((t + 1) * share, count));
      });
    }
    DesignRange(0, std::min(share, count));
  }
  for (std::size_t i = 0; i < count; ++i) Write(pending_[i], outcomes_[i]);
  pending_.clear();
}

void BatchDesigner::Write(const SequenceRecord& record, const Outcome& outcome) {
  if (!outcome.error.empty()) {
    ++failed_;
    err_ << "loopwright-cli: ";
    if (!record.name.empty()) err_ << record.name << " (" << record.origin << ")";
    else err_ << record.origin;
    err_ << ": " << outcome.error << '\n';
    return;
  }
  ++designed_;
  if (settings_.format == OutputFormat::Xlsx) {
    xlsx_->AddRow(outcome.row);
  } else if (settings_.format != OutputFormat::Report) {
    out_ << outcome.text;
  } else {
    const std::string_view line_end = settings_.lf_line_ends ? "\n" : "\r\n";
    if (designed_ > 1) out_ << line_end;
    if (!outcome.name.empty()) out_ << '>' << outcome.name << line_end;
    out_ << outcome.text;
  }
}

}  // namespace loopwright
