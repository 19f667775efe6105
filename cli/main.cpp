#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "batch/mirna_sequence.h"
#include "batch/record_reader.h"
#include "cli/batch_designer.h"
#include "cli/gzip_output.h"
#include "cli/help_formatter.h"
#include "cli/input_options.h"
#include "cli/manual_page.h"
#include "cli/messages.h"
#include "cli/output_file.h"
#include "cli/output_format.h"
#include "cli/pool_command.h"
#include "cli/progress_line.h"
#include "cli/structure_options.h"
#include "cli/terminal.h"
#include "version_record.h"

namespace loopwright {
namespace {

constexpr int UsageError = 2;
/// The most designing threads --threads takes; far beyond any machine's benefit.
constexpr unsigned MaxThreads = 1024;

struct Options {
  std::vector<std::string> sequences;
  std::string input;
  std::string input_format = "auto";
  std::string encoding = "auto";
  std::string delimiter;
  TableColumns columns;
  std::string format;
  std::string output;
  std::string mirbase;
  bool specificity = false;
  std::string species = "hsa";
  bool structures = false;
  StructureOptions structure_options;
  unsigned threads = 0;
  std::string colour = "auto";
};

/// The delimiter --delimiter names: "tab" or one punctuation character; nothing otherwise.
std::optional<char> FindDelimiter(std::string_view name) {
  if (Folded(name) == "tab") return '\t';
  if (name.size() == 1 && std::ispunct(static_cast<unsigned char>(name[0])) && name[0] != '"') {
    return name[0];
  }
  return std::nullopt;
}

constexpr std::string_view ColourChoices[] = {"auto", "always", "never"};

/// Whether reports show their colours: always, never, or (auto) on a terminal that shows
/// colours, unless NO_COLOR is set.
bool ShowsColour(std::string_view choice, bool to_standard_output) {
  if (choice != "auto") return choice == "always";
  const char* no_colour = std::getenv("NO_COLOR");
  const char* terminal = std::getenv("TERM");
  return to_standard_output && IsTerminal(stdout) && (no_colour == nullptr || *no_colour == '\0') &&
         (terminal == nullptr || std::string_view(terminal) != "dumb");
}

/// A standard stream that is closed would be taken by the next file opened, and results
/// or messages would land in it. Each is held by /dev/null opened the wrong way round, so
/// reading standard input or writing standard output then fails as it should.
void HoldClosedStandardStreams() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  }
}

struct OptionHandles {
  CLI::Option* name_column = nullptr;
};

OptionHandles AddOptions(CLI::App& app, Options& options) {
  OptionHandles handles;
  app.add_option("sequence", options.sequences,
                 "microRNA sequences 5' to 3' (RNA or DNA letters, any case), or names such as "
                 "hsa-miR-21-5p");
  app.add_option("-i,--input", options.input,
                 "read records from FILE: FASTA, one per line, or a TSV/CSV table with a header "
                 "(see --encoding), gzip-compressed or not; '-' reads standard input")
      ->type_name("FILE");
  AddInputOptions(app, options.input_format, options.encoding);
  app.add_option("--delimiter", options.delimiter,
                 "what separates a table's fields: 'tab' or one character such as ';' (default: "
                 "the one of tab, ';' and ',' that splits the header into columns naming the "
                 "sequence column)")
      ->check(NamedValues([](const std::string& name) { return FindDelimiter(name).has_value(); },
                          "a delimiter", "tab, ';', ',', '|' or another punctuation character"))
      ->type_name("CHAR");
  handles.name_column =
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
      ->check(NamedValues([](const std::string& name) { return FindOutputFormat(name) != nullptr; },
                          "a format", format_names))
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
                 "species prefix of names given without one (miR-21-5p) and of unnamed "
                 "sequences for the cross-reactivity check, letter case aside")
      ->default_str("hsa");

  app.add_option("--color", options.colour,
                 "show the report's colours (microRNA red, anchor green, stem-loop blue): auto "
                 "on a terminal unless NO_COLOR is set, always, never")
      ->check(NamedValues(
          [](const std::string& choice) {
            return std::find(std::begin(ColourChoices), std::end(ColourChoices), choice) !=
                   std::end(ColourChoices);
          },
          "a choice", "auto, always, never"))
      ->type_name("WHEN")
      ->default_str("auto");
  app.add_option("--threads", options.threads,
                 "designing threads (default: one per CPU the program may run on, as taskset "
                 "and job slots allow)")
      ->check(CLI::Range(1u, MaxThreads).description(""))
      ->type_name("N");

  CLI::Option* structures =
      app.add_flag("--structures", options.structures,
                   "check each design's hairpins and primer dimers as Primer3 does (Tm, dG and "
                   "whether a 3' end pairs), judge each in its own step (the RT step or the PCR) "
                   "and name those that can be extended and hold enough of an oligo to harm the "
                   "assay; needs Primer3's parameter tables (Debian's primer3 package)");
  for (CLI::Option* option : AddStructureOptions(app, options.structure_options)) {
    option->needs(structures);
  }
  return handles;
}

/// Writes what CLI11 printed for --help or --version, which fails like any other output.
int FinishStandardOutput(int status) {
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0) {
    Complain(std::string("cannot write standard output: ") + std::strerror(errno));
    return 1;
  }
  return status;
}

/// How many records the input holds, counted up to `limit` and one more; nothing when the
/// input cannot be read twice.
std::optional<std::uint64_t> CountRecords(const Options& options, InputFormat format,
                                          std::uint64_t limit) {
  std::uint64_t count = options.sequences.size();
  if (options.input.empty()) return count;
  struct stat input {};
  if (options.input == "-" || stat(options.input.c_str(), &input) != 0 || !S_ISREG(input.st_mode)) {
    return std::nullopt;
  }
  RecordReader reader = RecordReader::Open(options.input, options.input, format, options.columns,
                                           *FindEncoding(options.encoding));
  for (SequenceRecord record; count <= limit && reader.Next(record);) ++count;
  return count;
}

/// Parses the command line into the options; the exit status when nothing more is to be done
/// (help, the version, a usage error).
std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return FinishStandardOutput(app.exit(help));
  } catch (const CLI::CallForVersion& version) {
    return FinishStandardOutput(app.exit(version));
  } catch (const CLI::ParseError& error) {
    Complain(error.what());
    std::cerr << "Try '" << ProgramName << " --help' for more information.\n";
    return UsageError;
  }
  return std::nullopt;
}

/// The output format: --format, else the output file's extension, else the first one.
const OutputFormat& ChosenFormat(const Options& options, bool to_file) {
  const OutputFormat* format = FindOutputFormat(options.format);
  if (format == nullptr && to_file) format = OutputFormatOfPath(options.output);
  return format != nullptr ? *format : *OutputFormats().front();
}

/// Why the options cannot be used together, said to the user; nothing when they can.
std::optional<int> UsageProblem(const Options& options, const OutputFormat& format, bool to_file) {
  if (options.sequences.empty() && options.input.empty()) {
    Complain(std::string("no sequence given; see ") + ProgramName + " --help");
    return UsageError;
  }
  if (format.needs_file && !to_file) {
    Complain(std::string(format.name) + " output needs a file: give one with --output FILE");
    return UsageError;
  }
  if (format.needs_file && NamesGzip(options.output)) {
    Complain(std::string(format.name) + " is compressed already: name --output without .gz");
    return UsageError;
  }
  if (WouldOverwrite(options.output, options.input)) {
    Complain("--output " + options.output + " is the input file; give another output file");
    return UsageError;
  }
  return std::nullopt;
}

/// The structure checker --structures asks for, in `checker`; the exit status when its options
/// or Primer3's tables cannot be used.
std::optional<int> MakeStructureChecker(const Options& options,
                                        std::optional<DesignStructureChecker>& checker) {
  if (!options.structures) return std::nullopt;
  const std::string problem =
      StructureOptionsProblem(options.structure_options, StructureOptionFlags);
  if (!problem.empty()) {
    Complain(problem);
    return UsageError;
  }
  try {
    checker.emplace(thermo::ThermoParameters::Load(), options.structure_options);
  } catch (const std::runtime_error& error) {
    Complain(std::string("--structures: ") + error.what());
    return UsageError;
  }
  return std::nullopt;
}

/// The cross-reactivity check that --mirbase or --specificity ask for, in the settings; the
/// exit status when there is no reference set or it has no microRNAs of the species.
std::optional<int> SetUpSpecificity(const Options& options, ReferenceSource& references,
                                    BatchSettings& settings) {
  if (options.mirbase.empty() && !options.specificity) return std::nullopt;
  settings.specificity = references.Get();
  if (settings.specificity == nullptr) {
    Complain("--specificity needs a reference set: give one with --mirbase FILE");
    return UsageError;
  }
  const std::string* species = settings.specificity->FindSpecies(TrimBlanks(options.species));
  if (species == nullptr) {
    Complain("--species " + Excerpt(options.species) + ": " + references.Path() +
             " has no microRNAs of that species to check cross-reactivity against");
    return UsageError;
  }
  settings.species = *species;
  return std::nullopt;
}

std::string TooManyRecords(const OutputFormat& format) {
  return std::string("an ") + std::string(format.name) + " sheet holds at most " +
         std::to_string(format.max_designs) +
         " designs, and the input has more records: write tsv or csv, or split it";
}

/// Why an argument is taken for a file that --input should have named: one that is there, or
/// whose name ends as input files do; empty for any other argument.
std::string ForgottenInput(std::string_view argument) {
  constexpr std::string_view Extensions[] = {".fa",  ".fasta", ".fna", ".fq",   ".fastq", ".txt",
                                             ".csv", ".tsv",   ".tab", ".xlsx", ".gz"};
  struct stat status {};
  const bool file = stat(std::string(argument).c_str(), &status) == 0 && S_ISREG(status.st_mode);
  const std::string folded = Folded(argument);
  const bool named = std::any_of(std::begin(Extensions), std::end(Extensions),
                                 [&](std::string_view end) { return folded.ends_with(end); });
  if (!file && !named) return {};
  return "'" + Excerpt(argument) + (file ? "' is a file" : "' looks like a file name") +
         ", not a sequence or a microRNA name: to read its records, give it with -i (--input)";
}

/// The records of the arguments, then those of --input, as the batch reads them.
class Records {
 public:
  Records(const Options& options, InputFormat input_format, const OutputFormat& format)
      : arguments_(options.sequences), format_(format) {
    if (options.input.empty()) return;
    const std::string source = options.input == "-" ? "standard input" : options.input;
    reader_.emplace(RecordReader::Open(options.input, source, input_format, options.columns,
                                       *FindEncoding(options.encoding)));
    std::error_code size_error;
    if (options.input != "-") input_size_ = std::filesystem::file_size(options.input, size_error);
  }

  /// The input file's size, for the progress line; 0 when unknown.
  std::uint64_t InputSize() const { return input_size_; }

  /// Reads the next record; false at the end. Throws InputError when the input fails or holds
  /// more records than the format can.
  bool Read(SequenceRecord& record, ProgressLine& progress) {
    if (next_argument_ < arguments_.size()) {
      record.name.clear();
      record.refusal.reset();
      record.sequencing_read = false;
      record.origin = "argument " + std::to_string(next_argument_ + 1);
      record.text = TrimBlanks(arguments_[next_argument_++]);
      if (std::string forgotten = ForgottenInput(record.text); !forgotten.empty()) {
        record.refusal = Refusal{RefusalKind::InvalidArgument, std::move(forgotten)};
      }
    } else if (reader_ && reader_->Next(record)) {
      progress.SetBytesRead(reader_->BytesRead());
      if (file_records_++ == 0 && reader_->Format() == InputFormat::Fastq) {
        Complain(reader_->SourceName() +
                 ": warning: FASTQ sequencing reads are not mature microRNAs; each read is "
                 "designed as it is (give the mature microRNAs, or their names, instead)");
      }
    } else {
      return false;
    }
    if (format_.max_designs > 0 && ++records_ > format_.max_designs) {
      throw InputError(TooManyRecords(format_));
    }
    return true;
  }

  /// Why the input file gave nothing to design; empty when it did or there is none.
  std::string Empty() const {
    return reader_ && file_records_ == 0 ? reader_->SourceName() + ": no sequences in it" : "";
  }

 private:
  const std::vector<std::string>& arguments_;
  const OutputFormat& format_;
  std::optional<RecordReader> reader_;
  std::uint64_t input_size_ = 0;
  std::size_t next_argument_ = 0;
  std::uint64_t records_ = 0;
  std::uint64_t file_records_ = 0;
};

/// Designs every record and writes the designs; the exit status.
int DesignAndWrite(const Options& options, const OutputFormat& format, InputFormat input_format,
                   BatchSettings& settings) {
  if (format.max_designs > 0) {
    const std::optional<std::uint64_t> count =
        CountRecords(options, input_format, format.max_designs);
    if (count && *count > format.max_designs) {
      Complain(TooManyRecords(format));
      return 1;
    }
  }
  Records records(options, input_format, format);

  OutputFile output(options.output, !format.needs_file);
  WriterSettings writer_settings;
  writer_settings.out = &output;
  writer_settings.file = output.WorkingPath();
  if (!output.IsStandardOutput()) writer_settings.folder = output.Folder();
  writer_settings.name = output.Name();
  writer_settings.lf_line_ends = output.IsStandardOutput() && IsTerminal(stdout);
  writer_settings.colour = ShowsColour(options.colour, output.IsStandardOutput());
  writer_settings.specificity = settings.specificity != nullptr;
  if (settings.structures != nullptr) writer_settings.structures = &settings.structures->Options();
  const std::unique_ptr<DesignWriter> writer = format.make_writer(writer_settings);
  writer->Begin();

  ProgressLine progress(stderr, records.InputSize());
  if (output.IsStandardOutput() && IsTerminal(stdout)) settings.terminal_output = &output;
  BatchDesigner designer(settings, *writer, progress);
  try {
    designer.Run([&](SequenceRecord& record) { return records.Read(record, progress); });
  } catch (const InputError& error) {
    progress.Clear();
    // What was designed before the input failed is kept where it is already on its way.
    if (output.IsStandardOutput()) output.Commit();
    Complain(error.what());
    return 1;
  }
  progress.Clear();
  if (const std::string empty = records.Empty(); !empty.empty()) {
    Complain(empty);
    return 1;
  }
  if (designer.Designed() == 0) {
    if (output.IsStandardOutput()) output.Commit();
    if (!options.output.empty()) Complain("nothing designed; " + options.output + " not written");
    return 1;
  }
  writer->Finish();
  output.Commit();
  progress.Summarize(designer.Designed(), designer.Failed());
  return designer.Failed() > 0 ? 1 : 0;
}

constexpr Example Examples[] = {
    {"loopwright-cli UAGCUUAUCAGACUGAUGUUGA",
     "the report of one microRNA, in colour on a terminal"},
    {"loopwright-cli miR-21-5p let-7a-5p", "designs by name, from the reference set"},
    {"loopwright-cli -i panel.xlsx -o assays.tsv.gz",
     "a list kept in a workbook (or CSV, FASTA, gzip) designed into a gzipped table"},
    {"loopwright-cli -i samples.csv --encoding gb18030 --name-column 名称 -o assays.xlsx",
     "a CSV saved on a Chinese Windows, names from its 名称 column, into a workbook"},
    {"loopwright-cli --structures -f tsv -i panel.fa", "with hairpins and primer dimers"},
    {"loopwright-cli --mirbase mature.fa.gz --species mmu miR-21a-5p",
     "a mouse microRNA from the registry's file of all species, with its cross-reactivity"},
    {"taskset -c 0,1 loopwright-cli -i panel.fa -o assays.csv", "on two CPUs only"}};

constexpr char ExitStatus[] =
    "0 when every record was designed, 1 when any was refused or failed, an input could not be "
    "read or the output could not be written, 2 for a usage error; 128 plus the signal's number "
    "when a signal ends it.";

/// The help's footer: the reference set, the exit status and the examples.
std::string HelpFooter() {
  std::string footer = "Without --mirbase, names are looked up in " + DefaultReferencePath() +
                       " when it is installed.\nExit status: " + ExitStatus + "\n\nExamples:";
  for (const Example& example : Examples) {
    footer += "\n  ";
    footer += example.command;
    footer += "\n      ";
    footer += example.what;
  }
  return footer;
}

/// Writes the manual page or the bash completion script that the build installs.
int WriteInstalledText(const CLI::App& app, bool manual) {
  if (manual) {
    ManualPage page{"design stem-loop RT-qPCR oligos for microRNAs", FileVersion, Examples, {}};
    page.sections = {
        {"EXIT STATUS", ExitStatus},
        {"ENVIRONMENT",
         std::string(ReferenceVariable) +
             ": the reference set used when --mirbase is not given.\n"
             "  LOOPWRIGHT_PRIMER3_CONFIG: the folder of Primer3's parameter tables for "
             "--structures (else /etc/primer3_config).\n"
             "  NO_COLOR: when set and not empty, reports are not coloured unless --color always "
             "asks.\n"
             "  COLUMNS: the width --help wraps to when standard output is not a terminal."},
        {"FILES", InstalledReferencePath() +
                      ": the registry's 2,656 human mature microRNAs (miRBase 22), where names are "
                      "looked up by default."},
        {"SEE ALSO", "loopwright(1), primer3_core(1), ntthal(1)"}};
    WriteManualPage(app, page, std::cout);
  } else {
    std::map<std::string, std::vector<std::string>> choices;
    for (const OutputFormat* format : OutputFormats()) {
      choices["format"].emplace_back(format->name);
    }
    for (const auto& [name, format] : InputFormats) choices["input-format"].emplace_back(name);
    for (const auto& [name, encoding] : Encodings) choices["encoding"].emplace_back(name);
    choices["color"].assign(std::begin(ColourChoices), std::end(ColourChoices));
    choices["delimiter"] = {"tab", ";", ",", "|"};
    WriteBashCompletion(app, choices, std::cout);
  }
  return FinishStandardOutput(0);
}

int Run(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "pool") return RunPool(argc - 1, argv + 1);
  CLI::App app{
      "Designs the oligos of a stem-loop RT-qPCR assay for mature microRNAs: the RT "
      "primer, the PCR template, the forward primer (Tm search towards 58 °C) and the "
      "universal reverse primer.",
      ProgramName};
  app.formatter(std::make_shared<HelpFormatter>(TerminalColumns()));
  app.set_version_flag("-V,--version", std::string(ProgramName) + " " + FileVersion);
  Options options;
  const OptionHandles handles = AddOptions(app, options);
  // What the build makes of the options, kept out of --help: the manual page and completion.
  bool manual_page = false;
  bool bash_completion = false;
  app.add_flag("--manual-page", manual_page)->group("");
  app.add_flag("--bash-completion", bash_completion)->group("");
  app.footer(HelpFooter());
  if (const std::optional<int> status = Parse(app, argc, argv)) return *status;
  if (manual_page || bash_completion) return WriteInstalledText(app, manual_page);
  const bool to_file = !options.output.empty() && options.output != "-";
  const OutputFormat& format = ChosenFormat(options, to_file);
  if (const std::optional<int> status = UsageProblem(options, format, to_file)) return *status;
  std::optional<DesignStructureChecker> structure_checker;
  if (const std::optional<int> status = MakeStructureChecker(options, structure_checker)) {
    return *status;
  }
  options.columns.name_required = handles.name_column->count() > 0;
  if (!options.delimiter.empty()) options.columns.delimiter = *FindDelimiter(options.delimiter);
  const InputFormat input_format = *FindInputFormat(options.input_format);

  HoldClosedStandardStreams();
  // A write beyond a file size limit (ulimit -f) fails with its reason instead of ending the
  // program with the temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);

  try {
    ReferenceSource references(options.mirbase);
    BatchSettings settings;
    settings.reference = &references;
    settings.species = TrimBlanks(options.species);
    settings.threads = options.threads;
    if (structure_checker) settings.structures = &*structure_checker;
    if (const std::optional<int> status = SetUpSpecificity(options, references, settings)) {
      return *status;
    }
    return DesignAndWrite(options, format, input_format, settings);
  } catch (const std::exception& error) {
    Complain(error.what());
  }
  return 1;
}

}  // namespace
}  // namespace loopwright

int main(int argc, char** argv) {
  try {
    return loopwright::Run(argc, argv);
  } catch (...) {
    // What the run does not catch itself, such as exhausted memory while parsing.
    loopwright::Complain(loopwright::CurrentRefusal().message);
  }
  return 1;
}
