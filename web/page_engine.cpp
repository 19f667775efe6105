/*
 * Serves the web page's engine calls, each returning its result as JSON text built by hand.
 * PageEngine loads the thermodynamic parameters once and holds an optional reference set from
 * LoadReference. Settings uses that set for name search, as the names source and as the
 * specificity source. panel_ keeps the accepted outcomes of the last DesignRecords, and a new
 * panel replaces it wholly. CheckPool, PanelTsv and PanelXlsx read only panel_, so a panel must be
 * designed first for them to see any designs. Refused records in a panel are reported beside its
 * rows instead of thrown.
 */
#include "web/page_engine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "batch/design_json.h"
#include "batch/design_table.h"
#include "batch/json_text.h"
#include "batch/pool_json.h"
#include "batch/table_text.h"
#include "web/panel_list.h"
#include "xlsx/design_workbook.h"

namespace loopwright::web {

namespace {

/// The species of unnamed designs and of names without one, as on the command line.
constexpr char DefaultSpecies[] = "hsa";
/// What a name's refusal says when no reference set is open.
constexpr char MissingNamesHint[] = "open a reference set (the registry's mature.fa) on the page";

// Folding is byte by byte, so only single-byte letters change case. The unsigned char cast keeps
// bytes above 127 a valid argument to tolower.
std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// Writes every field of the refusal as one JSON object: kind by name, message, position, number
// and description.
void AppendRefusal(const Refusal& refusal, std::string& out) {
  out += "{\"kind\":";
  AppendJsonString(out, KindName(refusal.kind));
  out += ",\"message\":";
  AppendJsonString(out, refusal.message);
  out += ",\"position\":" + std::to_string(refusal.position);
  out += ",\"number\":" + std::to_string(refusal.number);
  out += ",\"description\":";
  AppendJsonString(out, refusal.description);
  out += '}';
}

// Each string is followed by a comma and the last one is removed: {"a","b"} gives ["a","b"]. An
// empty span leaves '[' last, giving [].
void AppendStrings(std::span<const std::string> texts, std::string& out) {
  out += '[';
  for (const std::string& text : texts) {
    AppendJsonString(out, text);
    out += ',';
  }
  if (out.back() == ',') out.pop_back();
  out += ']';
}

/// A float of the pool's matrices with the digits it holds.
void AppendFloat(float value, std::string& out) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.7g", static_cast<double>(value));
  out += digits;
}

}  // namespace

// The structure checker starts with default options, and CheckPool builds its pool checker from
// those same options.
PageEngine::PageEngine()
    : parameters_(thermo::ThermoParameters::Load()), checker_(parameters_, StructureOptions{}) {}

// If ReferenceSet::Read throws, the assignment never happens and the previous reference set stays
// open.
std::string PageEngine::LoadReference(const std::string& path, const std::string& source_name) {
  std::ifstream in(path, std::ios::binary);
  reference_ = ReferenceSet::Read(in, source_name);
  std::string out = "{\"entries\":" + std::to_string(reference_->Entries().size());
  out += ",\"species\":";
  AppendJsonString(out, reference_->SpeciesHeld());
  return out + '}';
}

// Returns an array of {name, sequence}. With no reference set or an empty query, it returns [].
// Matching is a case-folded substring test, and entries where the query starts the name or starts
// right after the species part come first.
std::string PageEngine::SearchNames(const std::string& query, std::size_t count) const {
  std::string out = "[";
  if (!reference_ || query.empty()) return out + ']';
  const std::string wanted = Folded(query);
  std::vector<const ReferenceMirna*> starting, holding;
  for (const ReferenceMirna& entry : reference_->Entries()) {
    const std::size_t at = Folded(entry.name).find(wanted);
    if (at == std::string::npos) continue;
    // A name starts with the query also after its species: let-7a starts hsa-let-7a-5p.
    const bool starts = at == 0 || at == entry.species.size() + 1;
    (starts ? starting : holding).push_back(&entry);
    // The scan stops once count prefix matches are found. For example, query let-7a against
    // hsa-let-7a-5p with species hsa is found at 4, which is 3 + 1, so it counts as starting.
    if (starting.size() >= count) break;
  }
  // Prefix matches lead and containing matches follow, each kept in entry order.
  starting.insert(starting.end(), holding.begin(), holding.end());
  // Only when nothing contains the query are the reference set's nearest names offered, skipping
  // any that Find does not return.
  if (starting.empty()) {
    for (const std::string& name : reference_->NearestNames(query, count)) {
      if (const ReferenceMirna* entry = reference_->Find(name)) starting.push_back(entry);
    }
  }
  // Truncation applies to both the merged list and the fallback list.
  starting.resize(std::min(starting.size(), count));
  for (const ReferenceMirna* entry : starting) {
    out += "{\"name\":";
    AppendJsonString(out, entry->name);
    out += ",\"sequence\":";
    AppendJsonString(out, TextView(entry->sequence));
    out += "},";
  }
  if (out.back() == ',') out.pop_back();
  return out + ']';
}

RecordDesignSettings PageEngine::Settings() const {
  RecordDesignSettings settings;
  // With no reference set open, names and specificity keep the struct's defaults.
  if (reference_) settings.names = settings.specificity = &*reference_;
  settings.species = DefaultSpecies;
  settings.structures = &checker_;
  settings.missing_names_hint = MissingNamesHint;
  return settings;
}

// Returns either {"refusal":...} or {"design":..., "drawings":{check name:[three lines],...},
// "caution":...}. A refusal comes back in outcome.refusal instead of as an exception.
std::string PageEngine::Design(const std::string& text, const std::string& name) {
  RecordDesignSettings settings = Settings();
  settings.render_report = true;
  DesignOutcome outcome;
  DesignRecordGuarded(SequenceRecord{name, {}, text}, settings, outcome);
  std::string out = "{";
  if (outcome.refusal) {
    out += "\"refusal\":";
    AppendRefusal(*outcome.refusal, out);
    return out + '}';
  }
  out += "\"design\":";
  AppendDesignJson(outcome, outcome.specificity_checked, out);
  out += ",\"drawings\":{";
  for (std::size_t check = 0; check < thermo::StructureCheckCount; ++check) {
    AppendJsonString(out, thermo::StructureChecks[check].name);
    out += ':';
    const std::array<std::string, 3> lines = DrawCheck(outcome, check);
    AppendStrings(lines, out);
    out += ',';
  }
  // Turns the comma after the last check's drawing into the object's closing brace.
  out.back() = '}';
  out += ",\"caution\":";
  AppendJsonString(out, outcome.caution);
  return out + '}';
}

std::string PageEngine::DesignPanel(const std::string& list, const std::string& source_name) {
  std::istringstream in(list);
  TextLines lines(in, source_name);
  return DesignRecords(PanelRecords(lines));
}

std::string PageEngine::DesignPanelFile(const std::string& path, const std::string& source_name) {
  TextLines lines = TextLines::OpenFile(path, source_name);
  return DesignRecords(PanelRecords(lines));
}

// panel_ is cleared first, so a panel whose every record is refused leaves it empty. Returns
// {"header":[...],"rows":[[cell text,...],...],"refusals":[{"origin":...,"refusal":...},...]},
// with one row per accepted outcome in record order.
std::string PageEngine::DesignRecords(const std::vector<SequenceRecord>& records) {
  panel_.clear();
  const RecordDesignSettings settings = Settings();
  std::string refusals;
  for (const SequenceRecord& record : records) {
    DesignOutcome outcome;
    DesignRecordGuarded(record, settings, outcome);
    if (!outcome.refusal) {
      panel_.push_back(std::move(outcome));
      continue;
    }
    refusals += "{\"origin\":";
    AppendJsonString(refusals, record.origin);
    refusals += ",\"refusal\":";
    AppendRefusal(*outcome.refusal, refusals);
    refusals += "},";
  }
  // Drops the comma after the last refusal. An empty list stays empty.
  if (!refusals.empty()) refusals.pop_back();

  const std::span<const std::string_view> header = DesignTableHeader(true);
  std::string out = "{\"header\":[";
  for (const std::string_view title : header) {
    AppendJsonString(out, title);
    out += ',';
  }
  out.back() = ']';
  out += ",\"rows\":[";
  // The row and cell buffers are reused across outcomes, and each cell is cleared before it is
  // refilled.
  DesignTableRow row;
  std::vector<std::string> cells(header.size());
  for (const DesignOutcome& outcome : panel_) {
    FillDesignTableRow(outcome, row);
    for (std::size_t column = 0; column < header.size(); ++column) {
      cells[column].clear();
      AppendCellText(static_cast<DesignColumn>(column), row[column], cells[column]);
    }
    AppendStrings(cells, out);
    out += ',';
  }
  if (out.back() == ',') out.pop_back();
  return out + "],\"refusals\":[" + refusals + "]}";
}

// Needs at least two designs in panel_. With fewer, it throws an InvalidArgument refusal that
// names the count.
std::string PageEngine::CheckPool(bool preamp, std::size_t max_size) const {
  std::vector<PoolAssay> assays;
  for (const DesignOutcome& outcome : panel_) assays.push_back(PoolAssayOf(outcome));
  if (assays.size() < 2) {
    throw RefusalError(RefusalKind::InvalidArgument,
                       "a pool needs at least two designs to check against each other; " +
                           std::to_string(assays.size()) + " designed");
  }
  const PoolChecker checker(parameters_, checker_.Options());
  const PoolReport report = checker.Check(assays, preamp, 1);
  std::vector<std::string> labels;
  for (const PoolAssay& assay : assays) labels.push_back(assay.label);
  std::string out = "{\"labels\":";
  AppendStrings(labels, out);
  out += ",\"pairs\":[";
  std::string drawings;
  for (const PoolPair& pair : report.pairs) {
    AppendPoolPairJson(assays, pair, out);
    out += ',';
    AppendStrings(DrawPoolPair(assays, pair), drawings);
    drawings += ',';
  }
  if (out.back() == ',') out.pop_back();
  if (!drawings.empty()) drawings.pop_back();
  out += "],\"drawings\":[" + drawings;
  // Each pass closes the array opened before it: the first closes drawings and opens severity, the
  // second closes severity and opens worstTm, and the line after the loop closes worstTm. Each
  // matrix is written flat, value by value.
  for (const auto& [key, matrix] :
       {std::pair{"severity", &report.severity}, std::pair{"worstTm", &report.worst_tm}}) {
    out += "],\"" + std::string(key) + "\":[";
    for (const float value : *matrix) {
      AppendFloat(value, out);
      out += ',';
    }
    if (out.back() == ',') out.pop_back();
  }
  out += "],\"pools\":[";
  // Writes one number per entry from SplitPools, and the last comma becomes the closing bracket.
  for (const std::size_t pool : SplitPools(report, max_size)) out += std::to_string(pool) + ',';
  out.back() = ']';
  return out + '}';
}

std::string PageEngine::PanelTsv() const {
  std::string out;
  AppendTableHeader(true, AppendTsvLine, out);
  const std::size_t columns = DesignTableHeader(true).size();
  for (const DesignOutcome& outcome : panel_) AppendTableLine(outcome, columns, AppendTsvLine, out);
  return out;
}

std::vector<std::uint8_t> PageEngine::PanelXlsx(const std::string& path) const {
  {
    // The workbook lives only in this block, so it is destroyed before its file is read back
    // whole.
    DesignWorkbook workbook(path, std::filesystem::path(path).parent_path(), true);
    workbook.Begin();
    std::string row;
    for (const DesignOutcome& outcome : panel_) {
      row.clear();
      workbook.FormatRow(outcome, row);
      workbook.WriteRow(row);
    }
    workbook.Finish();
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  // The file is removed once its bytes are held, leaving nothing at the path after a call that
  // returns.
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace loopwright::web
