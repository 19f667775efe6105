#include "cli/batch_designer.h"

#include <algorithm>
#include <thread>

#include "cli/design_json.h"
#include "cli/mirna_sequence.h"
#include "core/run_time_error.h"
#include "design/memory_design_form.h"

namespace loopwright {

namespace {

constexpr std::size_t ChunkSize = 2048;
/// Below this many records a chunk is designed on the calling thread alone.
constexpr std::size_t RecordsPerThread = 64;

}  // namespace

BatchDesigner::BatchDesigner(OutputFormat format, bool lf_line_ends, std::ostream& out,
                             std::ostream& err)
    : format_(format), lf_line_ends_(lf_line_ends), out_(out), err_(err) {
  pending_.reserve(ChunkSize);
}

BatchDesigner::~BatchDesigner() = default;

void BatchDesigner::Add(SequenceRecord record) {
  pending_.push_back(std::move(record));
  if (pending_.size() == ChunkSize) Flush();
}

void BatchDesigner::DesignRange(std::size_t first, std::size_t last) {
  DesignJsonWriter json;
  for (std::size_t i = first; i < last; ++i) {
    const SequenceRecord& record = pending_[i];
    Outcome& outcome = outcomes_[i];
    MirnaSequence mirna = ReadMirnaSequence(record.text);
    if (!mirna.error.empty()) {
      outcome.error = std::move(mirna.error);
      continue;
    }
    DesignWorkspace workspace;
    MemoryDesignForm form(std::move(mirna.sequence));
    try {
      DesignCommand(workspace, form);
    } catch (const RunTimeError& error) {
      outcome.error =
          "run-time error " + std::to_string(error.Number()) + ": " + error.Description();
      continue;
    }
    if (format_ == OutputFormat::Json) {
      outcome.output = json.Line(record.name, workspace, form.Box());
    } else {
      outcome.output = ToUtf8(form.Box().TextRef());
    }
  }
}

void BatchDesigner::Flush() {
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
    failed_ = true;
    err_ << "loopwright-cli: ";
    if (!record.name.empty()) err_ << record.name << " (" << record.origin << ")";
    else err_ << record.origin;
    err_ << ": " << outcome.error << '\n';
    return;
  }
  if (format_ == OutputFormat::Json) {
    out_ << outcome.output;
    return;
  }
  const std::string_view line_end = lf_line_ends_ ? "\n" : "\r\n";
  if (!first_report_) out_ << line_end;
  first_report_ = false;
  if (!record.name.empty()) out_ << '>' << record.name << line_end;
  if (!lf_line_ends_) {
    out_ << outcome.output;
    return;
  }
  std::string report = outcome.output;
  std::erase(report, '\r');
  out_ << report;
}

}  // namespace loopwright
