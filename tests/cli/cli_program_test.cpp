#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/worked_example.h"

namespace loopwright {
namespace {

namespace fs = std::filesystem;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string Quoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// Runs the command line with its output going to files, never to a terminal. Names are
/// looked up only in a reference set the arguments give, unless `default_reference` is set.
CliRun RunCli(const std::vector<std::string>& arguments, const std::string& input = "",
              bool default_reference = false) {
  const fs::path dir =
      fs::temp_directory_path() / ("loopwright-cli-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "in", std::ios::binary) << input;
  std::ostringstream command;
  if (!default_reference) command << "LOOPWRIGHT_MIRBASE=/nonexistent/mature.fa ";
  command << LOOPWRIGHT_CLI;
  for (const std::string& argument : arguments) command << ' ' << Quoted(argument);
  command << " <" << dir / "in"
          << " >" << dir / "out"
          << " 2>" << dir / "err";
  CliRun run;
  const int status = std::system(command.str().c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(dir / "out");
  run.err = ReadFile(dir / "err");
  fs::remove_all(dir);
  return run;
}

std::string EngineReport(const Text& mirna) { return ToUtf8(test::EngineReport(mirna)); }

TEST(CliProgram, PrintsTheReportOfEachSequence) {
  const CliRun one = RunCli({"UAGCUUAUCAGACUGAUGUUGA"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, EngineReport(u"UAGCUUAUCAGACUGAUGUUGA"));
  EXPECT_EQ(one.err, "");

  // DNA letters and lower case are read as the same microRNA; reports are separated.
  const CliRun two = RunCli({"tagcttatcagactgatgttga", "UGAGGUAGUAGGUUGUAUAGUU"});
  EXPECT_EQ(two.status, 0);
  EXPECT_EQ(two.out, EngineReport(u"UAGCUUAUCAGACUGAUGUUGA") + "\r\n" +
                         EngineReport(u"UGAGGUAGUAGGUUGUAUAGUU"));
}

TEST(CliProgram, JsonLinesCarryTheOligosReportSpansAndCells) {
  const CliRun run = RunCli({"--format", "json", "UAGCUUAUCAGACUGAUGUUGA", "ACGUACGUAC"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string line;
  std::vector<nlohmann::ordered_json> designs;
  while (std::getline(lines, line)) designs.push_back(nlohmann::ordered_json::parse(line));
  ASSERT_EQ(designs.size(), 2u);

  const auto& design = designs[0];
  std::vector<std::string> keys;
  for (const auto& item : design.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "mirna", "rtPrimer", "pcrTemplate", "templateComplement", "forwardPrimer",
                      "forwardTm", "reversePrimer", "reverseTm", "report", "spans", "cells"}));
  EXPECT_EQ(design["mirna"], "UAGCUUAUCAGACUGAUGUUGA");
  EXPECT_EQ(design["rtPrimer"], "GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA");
  EXPECT_EQ(design["templateComplement"],
            "ATCGAATAGTCTGACTACAACTCAGCATAGGTCACGCTTATGGAGCCTGGGACGTGACCTATGCTG");
  EXPECT_EQ(design["forwardPrimer"], "GCGCGTAGCTTATCAGACTGA");
  EXPECT_EQ(design["forwardTm"], "58.5");
  EXPECT_EQ(design["reversePrimer"], "AGTGCAGGGTCCGAGGTATT");
  EXPECT_EQ(design["reverseTm"], "58.5");
  EXPECT_EQ(design["report"], EngineReport(u"UAGCUUAUCAGACUGAUGUUGA"));

  const auto& spans = design["spans"];
  ASSERT_EQ(spans.size(), test::WorkedSpans().size());
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const ColourSpan& expected = test::WorkedSpans()[i].span;
    EXPECT_EQ(spans[i], nlohmann::ordered_json({{"start", expected.start},
                                                {"length", expected.length},
                                                {"color", expected.colour}}));
  }

  const auto& cells = design["cells"];
  ASSERT_EQ(cells.size(), test::WorkedCells().size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const test::ExpectedCell& expected = test::WorkedCells()[i];
    EXPECT_EQ(cells[i], nlohmann::ordered_json({{"row", expected.row},
                                                {"column", expected.column},
                                                {"value", ToUtf8(expected.value)}}));
  }
}

TEST(CliProgram, BadRecordsAreReportedAndTheOthersStillRun) {
  const CliRun run = RunCli({"--format", "json", "UAGCNUUAUC", "UAGCUUAUCAGACUGAUGUUGA", "ACG"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "loopwright-cli: argument 1: invalid character 'N' at position 5\n"
            "loopwright-cli: argument 3: too short: 3 letters, a design needs at least 6\n");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

TEST(CliProgram, ReadsNamedFastaRecordsFromStandardInput) {
  const CliRun run = RunCli({"--format", "json", "--input", "-"},
                            ">hsa-miR-21-5p\nUAGCUUAUCAGA\nCUGAUGUUGA\n>broken\nUAGCXUU\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.err,
      "loopwright-cli: broken (standard input, line 4): invalid character 'X' at position 5\n");
  const auto design = nlohmann::ordered_json::parse(run.out);
  EXPECT_EQ(design.begin().key(), "name");
  EXPECT_EQ(design["name"], "hsa-miR-21-5p");
  EXPECT_EQ(design["forwardPrimer"], "GCGCGTAGCTTATCAGACTGA");
}

TEST(CliProgram, OverlongMicroRnaIsARunTimeErrorNotACrash) {
  const CliRun run = RunCli({std::string(32767, 'A')});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "loopwright-cli: argument 1: run-time error 6: Overflow\n");
}

TEST(CliProgram, UsageErrorsHelpAndVersion) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out_contains;
    std::string err_contains;
  };
  const Case cases[] = {
      {{"--version"}, 0, "loopwright-cli 1.00", ""},
      {{"--help"}, 0, "--format", ""},
      {{}, 2, "", "no sequence given"},
      {{"--format", "xml", "ACGUACGU"}, 2, "", "xml"},
      {{"--input", "/nonexistent/panel.fa"}, 1, "", "cannot read /nonexistent/panel.fa"},
  };
  for (const Case& c : cases) {
    const CliRun run = RunCli(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.out.find(c.out_contains), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(c.err_contains), std::string::npos) << run.err;
  }
}

/// A folder for one test's files, removed afterwards.
class TestFolder {
 public:
  TestFolder()
      : path_(fs::temp_directory_path() / ("loopwright-test-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TestFolder() { fs::remove_all(path_); }

  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
    return (path_ / name).string();
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::size_t FileCount() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(path_), fs::directory_iterator()));
  }

 private:
  fs::path path_;
};

nlohmann::json OligosOf(const std::string& json_line) {
  auto design = nlohmann::json::parse(json_line);
  design.erase("name");
  design.erase("specificity");
  design.erase("flags");
  return design;
}

TEST(CliProgram, NamesAreLookedUpInTheReferenceSet) {
  const TestFolder folder;
  const std::string reference =
      folder.Write("mature.fa",
                   ">hsa-miR-21-5p MIMAT0000076 Homo sapiens miR-21-5p\nTAGCTTATCAGACTGATGTTGA\n"
                   ">hsa-miR-21-3p MIMAT0004494 Homo sapiens miR-21-3p\nCAACACCAGUCGAUGGGCUGU\n");
  const CliRun by_name = RunCli({"-f", "json", "--mirbase", reference, "hsa-miR-21-5p"});
  const CliRun by_sequence = RunCli({"-f", "json", "UAGCUUAUCAGACUGAUGUUGA"});
  ASSERT_EQ(by_name.status, 0) << by_name.err;
  EXPECT_EQ(OligosOf(by_name.out), OligosOf(by_sequence.out));
  EXPECT_EQ(nlohmann::json::parse(by_name.out)["name"], "hsa-miR-21-5p");
  EXPECT_EQ(nlohmann::json::parse(by_name.out)["specificity"], nlohmann::json::array());
  EXPECT_EQ(nlohmann::json::parse(by_name.out)["flags"], nlohmann::json::array());
  // Fifteen letters leave the forward primer nine of the microRNA's: it tells no family apart.
  const CliRun short_one = RunCli({"-f", "json", "--mirbase", reference, "UAGCUUAUCAGACUG"});
  EXPECT_EQ(nlohmann::json::parse(short_one.out)["flags"],
            nlohmann::json::array({"no specific forward primer"}));

  const CliRun unknown = RunCli({"--mirbase", reference, "hsa-miR-21"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err,
            "loopwright-cli: argument 1: unknown microRNA name 'hsa-miR-21'; "
            "nearest: hsa-miR-21-3p, hsa-miR-21-5p\n");
  const CliRun without_reference = RunCli({"hsa-miR-21-5p"});
  EXPECT_EQ(without_reference.status, 1);
  EXPECT_NE(without_reference.err.find("give one with --mirbase FILE"), std::string::npos);
}

TEST(CliProgram, TheInstalledReferenceSetKnowsHumanMicroRnas) {
  if (!fs::exists(LOOPWRIGHT_DEFAULT_MIRBASE)) GTEST_SKIP() << "no reference set installed";
  const CliRun by_name = RunCli({"hsa-miR-21-5p", "hsa-let-7a-5p"}, "", true);
  ASSERT_EQ(by_name.status, 0) << by_name.err;
  EXPECT_EQ(by_name.out, ">hsa-miR-21-5p\r\n" + EngineReport(u"UAGCUUAUCAGACUGAUGUUGA") +
                             "\r\n>hsa-let-7a-5p\r\n" + EngineReport(u"UGAGGUAGUAGGUUGUAUAGUU"));
}

TEST(CliProgram, BadInputsLeaveNoOutputFile) {
  struct Case {
    std::string input;
    std::string error;
  };
  const Case cases[] = {
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       "loopwright-cli: {in}, line 1: not a text file (binary or not UTF-8)\n"},
      {">a\n>b\n",
       "loopwright-cli: a ({in}, line 1): no sequence\nloopwright-cli: b ({in}, line 2): no "
       "sequence\nloopwright-cli: nothing designed; {out} not written\n"},
      {"", "loopwright-cli: {in}: no sequences in it\n"},
      {std::string(40000, 'A') + "\n",
       "loopwright-cli: {in}, line 1: run-time error 6: Overflow\n"
       "loopwright-cli: nothing designed; {out} not written\n"},
  };
  for (const std::string format : {"tsv", "xlsx"}) {
    for (const Case& c : cases) {
      const TestFolder folder;
      const std::string input = folder.Write("panel.txt", c.input);
      const std::string output = folder / ("designs." + format);
      const CliRun run = RunCli({"-f", format, "-i", input, "-o", output});
      std::string error = c.error;
      error.replace(error.find("{in}"), 4, input);
      while (error.find("{in}") != std::string::npos) error.replace(error.find("{in}"), 4, input);
      if (error.find("{out}") != std::string::npos) error.replace(error.find("{out}"), 5, output);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, error);
      EXPECT_EQ(folder.FileCount(), 1u) << "something beside the input in " << format;
    }
  }

  const TestFolder folder;
  const std::string table = folder.Write("panel.csv", "name,seq\nx,ACGUACGU\n");
  const CliRun run = RunCli({"-f", "csv", "-i", table, "-o", folder / "designs.csv"});
  EXPECT_EQ(run.err, "loopwright-cli: " + table +
                         ", line 1: no column 'sequence' in the header (columns: name, seq)\n");
  EXPECT_EQ(folder.FileCount(), 1u);
}

TEST(CliProgram, GoodRecordsAreWrittenWholeBesideTheRefusedOnes) {
  const TestFolder folder;
  const std::string input = folder.Write(
      "panel.fa", ">long\n" + std::string(40000, 'A') + "\n>good\nUAGCUUAUCAGACUGAUGUUGA\n");
  const CliRun run = RunCli({"-f", "tsv", "-i", input, "-o", folder / "designs.tsv"});
  EXPECT_EQ(run.status, 1);
  const std::string table = ReadFile(folder / "designs.tsv");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2);
  EXPECT_EQ(table.substr(table.find('\n') + 1, 5), "good\t");
}

}  // namespace
}  // namespace loopwright
