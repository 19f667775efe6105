#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/design_structures.h"
#include "batch/pool_check.h"
#include "batch/record_design.h"
#include "batch/reference_set.h"
#include "thermo/thermo_parameters.h"

namespace loopwright::web {

/// The engine as the page uses it: one design with its verdicts, drawings and cross-reactivity,
/// a name search over the reference set, and a panel of designs with its pool check and its
/// tables. Results are JSON texts, single designs in the command line's own JSON. Runs on the
/// page's one thread.
class PageEngine {
 public:
  /// Reads Primer3's parameter tables from where ThermoParameters::Load looks (the page
  /// writes them there first). Throws a RefusalError when they cannot be read.
  PageEngine();

  /// Reads a reference set from a file (any encoding, gzip too) as the command line does;
  /// `source_name` names it in messages. Returns what it holds, for the page to say:
  /// {"entries": N, "species": "only Homo sapiens (hsa) microRNAs"}. Throws InputError.
  std::string LoadReference(const std::string& path, const std::string& source_name);

  /// Up to `count` entries whose names hold the query, letter case aside, those that start
  /// with it (with or without their species) first, then the set's nearest names when none
  /// holds it: [{"name", "sequence"}].
  std::string SearchNames(const std::string& query, std::size_t count) const;

  /// Designs one record (a sequence, or a name of the reference set) with its structure
  /// checks, report and cross-reactivity: {"design": the command line's JSON object,
  /// "drawings": {check: three lines}, "caution": text} or {"refusal": {...}}.
  std::string Design(const std::string& text, const std::string& name);

  /// Designs each record of a list (PanelRecords' layout) and keeps the designs for the pool
  /// check and the tables: {"header": [...], "rows": [[cell texts]], "refusals": [{"origin",
  /// "kind", "message"}]}.
  std::string DesignPanel(const std::string& list, const std::string& source_name);
  /// The same for a list in a file (the in-memory file the page wrote a user's file to), read
  /// in whatever encoding it has, or gzipped.
  std::string DesignPanelFile(const std::string& path, const std::string& source_name);

  /// Checks the kept designs as one pool and splits them into pools of at most `max_size`:
  /// {"labels", "pairs": the command line's JSON of each pair, "drawings": each pair's three
  /// lines, "severity", "worstTm", "pools"}. Throws a RefusalError for fewer than two designs.
  std::string CheckPool(bool preamp, std::size_t max_size) const;

  /// The kept designs as the command line's TSV, with the structure columns.
  std::string PanelTsv() const;
  /// The kept designs as the command line's xlsx workbook, written through the in-memory
  /// file `path`.
  std::vector<std::uint8_t> PanelXlsx(const std::string& path) const;

 private:
  RecordDesignSettings Settings() const;
  std::string DesignRecords(const std::vector<SequenceRecord>& records);

  thermo::ThermoParameters parameters_;
  DesignStructureChecker checker_;
  std::optional<ReferenceSet> reference_;
  std::vector<DesignOutcome> panel_;
};

}  // namespace loopwright::web
