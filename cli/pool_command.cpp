#include "cli/pool_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/json_text.h"
#include "batch/mirna_sequence.h"
#include "batch/pool_check.h"
#include "batch/pool_json.h"
#include "batch/record_reader.h"
#include "batch/table_text.h"
#include "cli/batch_designer.h"
#include "cli/input_options.h"
#include "cli/messages.h"
#include "cli/output_file.h"
#include "cli/pool_workbook.h"
#include "cli/structure_options.h"

namespace loopwright {

namespace {

constexpr int UsageError = 2;

struct PoolOptions {
  std::vector<std::string> sequences;
  std::string input;
  std::string input_format = "auto";
  std::string encoding = "auto";
  std::string format = "report";
  std::string output;
  std::string mirbase;
  bool preamp = false;
  std::size_t max_pool_size = 0;
  std::size_t pools = 0;
  unsigned threads = 0;
  StructureOptions structures;
};

/// Keeps each designed record's oligos as the pool check reads them.
class Collector final : public DesignWriter {
 public:
  void Format(const DesignOutcome&, std::string&) const override {}
  void Write(const DesignOutcome& design) override { assays.push_back(PoolAssayOf(design)); }
  std::vector<PoolAssay> assays;
};

std::string Number(double value, const char* format = "%.2f") {
  char digits[32];
  std::snprintf(digits, sizeof digits, format, value);
  return digits;
}

/// The pairs' columns and each pair's fields, as the tables and the workbook write them.
const std::vector<std::string> PairColumns = {"first", "second",   "check",   "tm",
                                              "dG",    "fraction", "celsius", "extendable",
                                              "warns", "reason",   "pairs"};

std::vector<std::string> PairFields(const std::vector<PoolAssay>& assays, const PoolPair& pair) {
  std::string pairs;
  for (const auto& [x, y] : pair.structure.pairs) {
    pairs += (pairs.empty() ? "" : " ") + std::to_string(x) + ':' + std::to_string(y);
  }
  std::string fraction;
  AppendFraction(fraction, pair.fraction);
  return {assays[pair.first].label,
          PoolPairSecond(assays, pair),
          std::string(PoolCheckName(pair.check)),
          Number(pair.structure.tm),
          Number(pair.structure.dg),
          fraction,
          Number(pair.celsius, "%g"),
          pair.extendable ? "yes" : "no",
          pair.warns ? "yes" : "no",
          pair.reason,
          pairs};
}

std::string JsonLines(const std::vector<PoolAssay>& assays, const PoolReport& report,
                      const std::vector<std::size_t>& pools) {
  std::string out;
  for (const PoolPair& pair : report.pairs) {
    AppendPoolPairJson(assays, pair, out);
    out += '\n';
  }
  for (std::size_t i = 0; i < pools.size(); ++i) {
    out += "{\"name\":";
    AppendJsonString(out, std::string_view(assays[i].label));
    out += ",\"pool\":" + std::to_string(pools[i]) + "}\n";
  }
  return out;
}

/// The pairs, then after an empty line the pools, as TSV or CSV.
std::string Tables(bool tsv, const std::vector<PoolAssay>& assays, const PoolReport& report,
                   const std::vector<std::size_t>& pools) {
  std::string out;
  const auto line = [&](std::vector<std::string> fields) {
    for (std::string& field : fields) NeutraliseFormula(field);
    tsv ? AppendTsvLine(fields, out) : AppendCsvLine(fields, out);
  };
  line(PairColumns);
  for (const PoolPair& pair : report.pairs) line(PairFields(assays, pair));
  if (pools.empty()) return out;
  out += tsv ? "\n" : "\r\n";
  line({"name", "pool"});
  for (std::size_t i = 0; i < pools.size(); ++i) line({assays[i].label, std::to_string(pools[i])});
  return out;
}

/// A summary: the warning pairs drawn, the near ones listed, then the pools.
std::string Report(const std::vector<PoolAssay>& assays, const PoolReport& report,
                   const std::vector<std::size_t>& pools) {
  std::size_t warnings = 0;
  for (const PoolPair& pair : report.pairs) warnings += pair.warns;
  std::string out = std::to_string(assays.size()) + " assays; " + std::to_string(warnings) +
                    (warnings == 1 ? " pair warns" : " pairs warn") + ", " +
                    std::to_string(report.pairs.size() - warnings) +
                    " come near (a tenth of a threshold)\n";
  for (const PoolPair& pair : report.pairs) {
    out += pair.warns ? "\n" : "";
    out += std::string(PoolCheckName(pair.check)) + "  " + assays[pair.first].label + " × " +
           PoolPairSecond(assays, pair) + "  Tm " + Number(pair.structure.tm) + " ℃  dG " +
           Number(pair.structure.dg) + " kcal/mol  ";
    out += pair.warns ? pair.reason
                      : "held " + Number(pair.fraction * 100, "%.2g") + " % at " +
                            Number(pair.celsius, "%g") + " ℃";
    out += '\n';
    if (!pair.warns) continue;
    for (const std::string& drawn : DrawPoolPair(assays, pair)) out += "    " + drawn + '\n';
  }
  if (pools.empty()) return out;
  out += "\nPools:\n";
  const std::size_t count = *std::max_element(pools.begin(), pools.end());
  for (std::size_t p = 1; p <= count; ++p) {
    out += "  " + std::to_string(p) + ":";
    for (std::size_t i = 0; i < pools.size(); ++i) {
      if (pools[i] == p) out += " " + assays[i].label;
    }
    out += '\n';
  }
  return out;
}

/// Writes the pairs and the pools as the format asks.
void WritePool(const PoolOptions& options, const std::vector<PoolAssay>& assays,
               const PoolReport& report, const std::vector<std::size_t>& pools) {
  if (options.format == "xlsx") {
    OutputFile output(options.output, false);
    PoolSheet designs{{"name", "forward primer", "RT primer"}, {}, {}};
    for (const PoolAssay& assay : assays) {
      designs.rows.push_back({assay.label, assay.forward, assay.rt});
    }
    PoolSheet pairs{PairColumns, {}, {false, false, false, true, true, true, true}};
    for (const PoolPair& pair : report.pairs) pairs.rows.push_back(PairFields(assays, pair));
    WritePoolWorkbook(output.WorkingPath().string(), designs, pairs, assays, report, pools);
    output.Commit();
    return;
  }
  OutputFile output(options.output, true);
  output.Write(options.format == "json" ? JsonLines(assays, report, pools)
               : options.format == "report"
                   ? Report(assays, report, pools)
                   : Tables(options.format == "tsv", assays, report, pools));
  output.Commit();
}

/// The records of the arguments, then those of --input.
void ReadRecords(const PoolOptions& options, InputFormat format,
                 const std::function<void(SequenceRecord&)>& take) {
  SequenceRecord record;
  for (std::size_t k = 0; k < options.sequences.size(); ++k) {
    record = {"", "argument " + std::to_string(k + 1),
              std::string(TrimBlanks(options.sequences[k]))};
    take(record);
  }
  if (options.input.empty()) return;
  const std::string source = options.input == "-" ? "standard input" : options.input;
  RecordReader reader =
      RecordReader::Open(options.input, source, format, {}, *FindEncoding(options.encoding));
  while (reader.Next(record)) take(record);
}

/// Why the options cannot be used, as the message says it; empty when they can.
std::string OptionsProblem(const PoolOptions& options, bool size_given, bool pools_given) {
  if (options.format != "report" && options.format != "json" && options.format != "tsv" &&
      options.format != "csv" && options.format != "xlsx") {
    return "--format " + options.format + ": give report, json, tsv, csv or xlsx";
  }
  if (options.format == "xlsx" && (options.output.empty() || options.output == "-")) {
    return "--format xlsx writes a workbook: give its file with -o FILE";
  }
  if ((size_given && options.max_pool_size == 0) || (pools_given && options.pools == 0)) {
    return "a pool holds at least one assay: give --max-pool-size or --pools above 0";
  }
  return StructureOptionsProblem(options.structures, StructureOptionFlags);
}

/// Designs the records as the design command does, refusals said on standard error; the
/// assays, and in `failed` how many records could not be designed.
std::vector<PoolAssay> DesignPool(const PoolOptions& options, std::uint64_t& failed) {
  ReferenceSource references(options.mirbase);
  BatchSettings settings;
  settings.reference = &references;
  Collector collector;
  ProgressLine progress(stderr, 0);
  BatchDesigner designer(settings, collector, progress);
  std::vector<SequenceRecord> records;
  ReadRecords(options, *FindInputFormat(options.input_format),
              [&](SequenceRecord& record) { records.push_back(record); });
  std::size_t next = 0;
  designer.Run([&](SequenceRecord& record) {
    if (next == records.size()) return false;
    record = records[next++];
    return true;
  });
  progress.Clear();
  failed = designer.Failed();
  std::map<std::string, std::size_t> seen;
  for (const PoolAssay& assay : collector.assays) {
    if (++seen[assay.label] == 2) {
      Complain(Excerpt(assay.label) + ": more than one assay has this name; all are kept");
    }
  }
  return std::move(collector.assays);
}

}  // namespace

int RunPool(int argc, char** argv) {
  CLI::App app{
      "Checks the assays of a pool against each other: RT primers in the pooled RT step, each "
      "forward primer against the other assays' RT primers and cDNA in its PCR, and with "
      "--preamp the forward primers against each other and the reverse primer; splits the "
      "panel into pools without warning pairs when asked.",
      "loopwright-cli pool"};
  PoolOptions options;
  app.add_option("sequences", options.sequences, "microRNAs or registry names of the pool");
  app.add_option("-i,--input", options.input,
                 "a file of records as the design command reads them (FASTA, FASTQ, lines, "
                 "TSV, CSV, xlsx; any encoding; gzip-compressed or not); - for standard input");
  AddInputOptions(app, options.input_format, options.encoding);
  app.add_option("-f,--format", options.format, "report, json, tsv, csv or xlsx")
      ->capture_default_str();
  app.add_option("-o,--output", options.output, "the file to write; standard output without it");
  app.add_option("--mirbase", options.mirbase, "the reference set that names are looked up in");
  app.add_flag("--preamp", options.preamp,
               "the assays are also pre-amplified or run together: check forward primers with "
               "each other and with the reverse primer");
  CLI::Option* size = app.add_option("--max-pool-size", options.max_pool_size,
                                     "split the panel into pools of at most N assays");
  CLI::Option* pools =
      app.add_option("--pools", options.pools, "split the panel into exactly K pools");
  size->excludes(pools);
  app.add_option("--threads", options.threads, "checking threads; all CPUs without it");
  AddStructureOptions(app, options.structures);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    // A usage error, as the design command says one.
    Complain(error.what());
    std::cerr << "Try 'loopwright-cli pool --help' for more information.\n";
    return UsageError;
  }
  if (const std::string problem = OptionsProblem(options, size->count() > 0, pools->count() > 0);
      !problem.empty()) {
    Complain(problem);
    return UsageError;
  }

  try {
    std::uint64_t failed = 0;
    const std::vector<PoolAssay> assays = DesignPool(options, failed);
    if (assays.size() < 2) {
      Complain("a pool needs at least two assays to check against each other; " +
               std::to_string(assays.size()) + " designed");
      return 1;
    }
    const unsigned threads =
        options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    const PoolChecker checker(thermo::ThermoParameters::Load(), options.structures);
    const PoolReport report = checker.Check(assays, options.preamp, threads);
    const std::vector<std::size_t> split =
        options.max_pool_size > 0 || options.pools > 0
            ? SplitPools(report, options.max_pool_size, options.pools)
            : std::vector<std::size_t>{};
    WritePool(options, assays, report, split);
    return failed > 0 ? 1 : 0;
  } catch (const std::exception& error) {
    Complain(error.what());
  }
  return 1;
}

}  // namespace loopwright
