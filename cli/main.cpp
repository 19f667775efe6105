#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch_designer.h"
#include "cli/record_reader.h"
#include "cli/terminal.h"

namespace loopwright {
namespace {

constexpr char ProgramName[] = "loopwright-cli";

struct Options {
  std::vector<std::string> sequences;
  std::string input;
  OutputFormat format = OutputFormat::Report;
};

int Run(int argc, char** argv) {
  CLI::App app{"Designs the oligos of a stem-loop RT-qPCR assay for mature microRNAs: the RT "
               "primer, the PCR template, the forward primer (Tm search towards 58 °C) and the "
               "universal reverse primer.",
               ProgramName};
  app.set_version_flag("--version", std::string(ProgramName) + " 1.00 (Loopwright V1.01)");
  Options options;
  app.add_option("sequence", options.sequences,
                 "microRNA sequences, 5' to 3' (RNA or DNA letters, any case)");
  app.add_option("-i,--input", options.input,
                 "read sequences from FILE (FASTA or one per line); '-' reads standard input")
      ->type_name("FILE");
  app.add_option("-f,--format", options.format, "output format")
      ->transform(CLI::CheckedTransformer(
          std::map<std::string, OutputFormat>{{"report", OutputFormat::Report},
                                              {"json", OutputFormat::Json}},
          CLI::ignore_case))
      ->default_str("report");
  app.footer("Exit status: 0 when every record was designed, 1 when any was refused or failed, "
             "2 for a usage error.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : 2;
  }
  if (options.sequences.empty() && options.input.empty()) {
    std::cerr << ProgramName << ": no sequence given; see " << ProgramName << " --help\n";
    return 2;
  }

  std::ios::sync_with_stdio(false);
  BatchDesigner designer(options.format, IsTerminal(stdout), std::cout, std::cerr);
  for (std::size_t i = 0; i < options.sequences.size(); ++i) {
    designer.Add({"", "argument " + std::to_string(i + 1), options.sequences[i]});
  }
  if (!options.input.empty()) {
    std::ifstream file;
    const bool from_stdin = options.input == "-";
    if (!from_stdin) {
      file.open(options.input, std::ios::binary);
      if (!file) {
        std::cerr << ProgramName << ": cannot read " << options.input << '\n';
        return 1;
      }
    }
    RecordReader reader(from_stdin ? std::cin : file, from_stdin ? "standard input" : options.input);
    while (auto record = reader.Next()) designer.Add(std::move(*record));
    if (from_stdin ? std::cin.bad() : file.bad()) {
      std::cerr << ProgramName << ": error while reading " << options.input << '\n';
      return 1;
    }
  }
  designer.Flush();
  std::cout.flush();
  return designer.AnyFailed() ? 1 : 0;
}

}  // namespace
}  // namespace loopwright

int main(int argc, char** argv) { return loopwright::Run(argc, argv); }
