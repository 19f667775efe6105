#include "cli/record_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace loopwright {
namespace {

std::vector<SequenceRecord> ReadAll(const std::string& input,
                                    const std::string& source = "panel.fa",
                                    TableColumns columns = {}) {
  std::istringstream in(input);
  RecordReader reader(in, source, InputFormat::Auto, std::move(columns));
  std::vector<SequenceRecord> records;
  while (auto record = reader.Next()) records.push_back(*record);
  return records;
}

TEST(RecordReader, ReadsFastaRecordsOverSeveralLines) {
  const auto records = ReadAll(
      "\n>hsa-miR-21-5p MIMAT0000076 Homo sapiens\r\nUAGCUUAUCAGA\r\nCUGAUGUUGA\r\n\n"
      ">let-7\nUGAGGUAGUAGGUUGUAUAGUU\n>empty\n");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].name, "hsa-miR-21-5p");
  EXPECT_EQ(records[0].text, "UAGCUUAUCAGACUGAUGUUGA");
  EXPECT_EQ(records[0].origin, "panel.fa, line 2");
  EXPECT_EQ(records[1].name, "let-7");
  EXPECT_EQ(records[1].origin, "panel.fa, line 6");
  EXPECT_EQ(records[2].text, "");
}

TEST(RecordReader, ReadsOneSequencePerLineOtherwise) {
  const auto records = ReadAll("UAGCUUAUCAGACUGAUGUUGA\r\n\n  ugagguag uagg  \nACGT>X\n");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].text, "UAGCUUAUCAGACUGAUGUUGA");
  EXPECT_EQ(records[1].text, "ugagguag uagg");
  EXPECT_EQ(records[1].origin, "panel.fa, line 3");
  EXPECT_EQ(records[2].text, "ACGT>X");
  EXPECT_TRUE(records[2].name.empty());
}

TEST(RecordReader, EmptyInputHasNoRecords) {
  EXPECT_TRUE(ReadAll("").empty());
  EXPECT_TRUE(ReadAll("\n \n\t\n").empty());
}

TEST(RecordReader, ReadsTablesByTheirHeader) {
  // TSV found by its header, CSV by its extension; quoted CSV fields hold commas and lines.
  const auto tsv = ReadAll(
      "id\tName\tSEQUENCE\n1\thsa-miR-21-5p\tUAGCUUAUCAGACUGAUGUUGA\n"
      "2\tlet-7\t\n",
      "panel.txt");
  ASSERT_EQ(tsv.size(), 2u);
  EXPECT_EQ(tsv[0].name, "hsa-miR-21-5p");
  EXPECT_EQ(tsv[0].text, "UAGCUUAUCAGACUGAUGUUGA");
  EXPECT_EQ(tsv[0].origin, "panel.txt, line 2");
  EXPECT_EQ(tsv[1].text, "");

  const auto csv = ReadAll(
      "seq,label\r\n\"UAGC UUAU\",\"a, \"\"b\"\"\"\r\n"
      "\"ACGU\nACGU\",c\r\n,hsa-let-7a-5p\r\n",
      "panel.CSV", {"label", "seq"});
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(csv[0].text, "UAGC UUAU");
  EXPECT_EQ(csv[0].name, "a, \"b\"");
  EXPECT_EQ(csv[1].text, "ACGU\nACGU");
  EXPECT_EQ(csv[2].origin, "panel.CSV, line 5");
}

TEST(RecordReader, InputsThatAreNotSequencesAreOneClearError) {
  struct Case {
    std::string input;
    std::string source;
    std::string error;
  };
  const Case cases[] = {
      {"name,sequences\nx,ACGU\n", "panel.csv",
       "panel.csv, line 1: no column 'sequence' in the header (columns: name, sequences)"},
      {std::string("ACGU\nAC\0GU\n", 11), "panel.txt",
       "panel.txt, line 2: not a text file (binary or not UTF-8)"},
      {"\x89PNG\r\n\x1a\n", "panel.txt",
       "panel.txt, line 1: not a text file (binary or not UTF-8)"},
      {"sequence\n\"ACGU\n", "panel.csv", "panel.csv, line 2: a quoted field is not closed"},
  };
  for (const Case& c : cases) {
    try {
      ReadAll(c.input, c.source);
      ADD_FAILURE() << "accepted: " << c.input;
    } catch (const InputError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace loopwright
