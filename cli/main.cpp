#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_designer.h"
#include "cli/output_file.h"
#include "cli/output_format.h"
#include "cli/progress_line.h"
#include "cli/record_reader.h"
#include "cli/terminal.h"
#include "version_record.h"

namespace loopwright {
namespace {

constexpr char ProgramName[] = "loopwright-cli";

struct Options {
  std::vector<std::string> sequences;
  std::string input;
  InputFormat input_format = InputFormat::Auto;
  TableColumns columns;
  std::string format;
  std::string output;
  std::string mirbase;
  bool specificity = false;
  std::string species = "hsa";
};

void Complain(const std::string& message) { std::cerr << ProgramName << ": " << message << '\n'; }

/// Reference sets are read once, when first needed.
class References {
 public:
  explicit References(std::string explicit_path) : explicit_path_(std::move(explicit_path)) {}

  /// Throws std::runtime_error when a given file cannot be read as a reference set.
  const ReferenceSet* Get() {
    if (!loaded_) {
      loaded_ = true;
      const std::string path = explicit_path_.empty() ? DefaultReferencePath() : explicit_path_;
      if (explicit_path_.empty() && !std::filesystem::exists(path)) return nullptr;
      set_ = ReferenceSet::ReadFile(path);
    }
    return set_ ? &*set_ : nullptr;
  }

 private:
  std::string explicit_path_;
  bool loaded_ = false;
  std::optional<ReferenceSet> set_;
};

void AddOptions(CLI::App& app, Options& options) {
  app.add_option("sequence", options.sequences,
                 "microRNA sequences 5' to 3' (RNA or DNA letters, any case), or names such as "
                 "hsa-miR-21-5p");
  app.add_option("-i,--input", options.input,
                 "read records from FILE: FASTA, one per line, or a TSV/CSV table with a header; "
                 "'-' reads standard input")
      ->type_name("FILE");
  app.add_option("--input-format", options.input_format, "how to read --input")
      ->transform(
          CLI::CheckedTransformer(std::map<std::string, InputFormat>{{"auto", InputFormat::Auto},
                                                                     {"fasta", InputFormat::Fasta},
                                                                     {"lines", InputFormat::Lines},
                                                                     {"tsv", InputFormat::Tsv},
                                                                     {"csv", InputFormat::Csv}},
                                  CLI::ignore_case))
      ->default_str("auto");
  app.add_option("--name-column", options.columns.name, "a table's column of names")
      ->default_str("name");
  app.add_option("--sequence-column", options.columns.sequence,
                 "a table's column of sequences or names")
      ->default_str("sequence");
  std::string format_names;
  std::string format_help = "output format (default: the --output file's extension, else report):";
  for (const OutputFormat* format : OutputFormats()) {
    format_names += (format_names.empty() ? "" : ", ") + std::string(format->name);
    format_help += "\n  " + std::string(format->name) + ": " + std::string(format->description);
  }
  app.add_option("-f,--format", options.format, format_help)
      ->check(CLI::Validator(
          [format_names](std::string& name) {
            return FindOutputFormat(name) != nullptr
                       ? std::string()
                       : "'" + name + "' is not a format; give one of " + format_names;
          },
          ""))
      ->type_name("FORMAT");
  app.add_option("-o,--output", options.output,
                 "write to FILE (whole or not at all) instead of standard output")
      ->type_name("FILE");
  app.add_option("--mirbase", options.mirbase,
                 "mature microRNAs in the registry's FASTA layout, for names and the "
                 "cross-reactivity check")
      ->type_name("FILE");
  app.add_flag("--specificity", options.specificity,
               "list cross-reactive microRNAs (on whenever --mirbase is given)");
  app.add_option("--species", options.species,
                 "species prefix for the cross-reactivity check of unnamed sequences")
      ->default_str("hsa");
}

int Run(int argc, char** argv) {
  CLI::App app{
      "Designs the oligos of a stem-loop RT-qPCR assay for mature microRNAs: the RT "
      "primer, the PCR template, the forward primer (Tm search towards 58 °C) and the "
      "universal reverse primer.",
      ProgramName};
  app.set_version_flag("--version",
                       std::string(ProgramName) + " " + FileVersion + " (" + ProductName + ")");
  Options options;
  AddOptions(app, options);
  app.footer("Without --mirbase, names are looked up in " + DefaultReferencePath() +
             " when it is installed.\nExit status: 0 when every record was designed, 1 when any "
             "was refused or failed, 2 for a usage error.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : 2;
  }
  if (options.sequences.empty() && options.input.empty()) {
    Complain(std::string("no sequence given; see ") + ProgramName + " --help");
    return 2;
  }
  const bool to_file = !options.output.empty() && options.output != "-";
  const OutputFormat* format = FindOutputFormat(options.format);
  if (format == nullptr && to_file) format = OutputFormatOfPath(options.output);
  if (format == nullptr) format = OutputFormats().front();
  if (format->needs_file && !to_file) {
    Complain(std::string(format->name) + " output needs a file: give one with --output FILE");
    return 2;
  }

  try {
    References references(options.mirbase);
    BatchSettings settings;
    settings.reference = [&references] { return references.Get(); };
    settings.species = options.species;
    if (!options.mirbase.empty() || options.specificity) {
      settings.specificity = references.Get();
      if (settings.specificity == nullptr) {
        Complain("--specificity needs a reference set: give one with --mirbase FILE");
        return 2;
      }
    }

    std::ifstream file;
    const bool from_stdin = options.input == "-";
    if (!options.input.empty() && !from_stdin) {
      file.open(options.input, std::ios::binary);
      if (!file) {
        Complain("cannot read " + options.input);
        return 1;
      }
    }

    std::ios::sync_with_stdio(false);
    OutputFile output(options.output, !format->needs_file);
    WriterSettings writer_settings;
    writer_settings.out = &output.Stream();
    writer_settings.file = output.TemporaryPath();
    writer_settings.lf_line_ends = output.IsStandardOutput() && IsTerminal(stdout);
    writer_settings.specificity = settings.specificity != nullptr;
    const std::unique_ptr<DesignWriter> writer = format->make_writer(writer_settings);
    writer->Begin();
    BatchDesigner designer(settings, *writer, std::cerr);
    for (std::size_t i = 0; i < options.sequences.size(); ++i) {
      designer.Add({"", "argument " + std::to_string(i + 1), options.sequences[i]});
    }

    if (!options.input.empty()) {
      const std::string source = from_stdin ? "standard input" : options.input;
      std::error_code size_error;
      const auto size = from_stdin ? 0 : std::filesystem::file_size(options.input, size_error);
      RecordReader reader(from_stdin ? std::cin : file, source, options.input_format,
                          options.columns);
      ProgressLine progress(stderr, size_error ? 0 : size);
      std::uint64_t records = 0;
      while (auto record = reader.Next()) {
        designer.Add(std::move(*record));
        if (++records % 1024 == 0)
          progress.Update(designer.Designed() + designer.Failed(), reader.BytesRead());
      }
      progress.Finish();
      if (records == 0) {
        Complain(source + ": no sequences in it");
        return 1;
      }
    }
    designer.Flush();
    if (designer.Designed() == 0) {
      if (!options.output.empty()) Complain("nothing designed; " + options.output + " not written");
      return 1;
    }
    writer->Finish();
    output.Commit();
    return designer.Failed() > 0 ? 1 : 0;
  } catch (const std::runtime_error& error) {
    Complain(error.what());
  }
  return 1;
}

}  // namespace
}  // namespace loopwright

int main(int argc, char** argv) { return loopwright::Run(argc, argv); }
