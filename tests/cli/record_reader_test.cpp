#include "cli/record_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace loopwright {
namespace {

std::vector<SequenceRecord> ReadAll(const std::string& input) {
  std::istringstream in(input);
  RecordReader reader(in, "panel.fa");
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

}  // namespace
}  // namespace loopwright
