#include "batch/record_reader.h"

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

/// The text in UTF-16 with its byte-order mark, as spreadsheets save "Unicode text".
std::string Utf16(std::u16string_view text, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little_endian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

TEST(RecordReader, ReadsTheFilesEditorsAndSpreadsheetsWrite) {
  struct Case {
    std::string what;
    std::string input;
    std::string source;
    std::vector<std::pair<std::string, std::string>> records;  // name, text
  };
  const Case cases[] = {
      {"UTF-8 byte-order mark before FASTA",
       "\xEF\xBB\xBF>a\nACGUACGU\n",
       "panel.fa",
       {{"a", "ACGUACGU"}}},
      {"byte-order mark before a CSV header",
       "\xEF\xBB\xBFname,sequence\r\nb,ACGUAC\r\n",
       "panel.csv",
       {{"b", "ACGUAC"}}},
      {"UTF-16, little end first",
       Utf16(u"name\tsequence\r\nmiR-\u00e9\tACGUAC\r\n", true),
       "panel.txt",
       {{"miR-\u00e9", "ACGUAC"}}},
      {"UTF-16, big end first, a character beyond 16 bits",
       Utf16(u">x\U0001F600\nACGU\nAC\n", false),
       "panel.fa",
       {{"x\U0001F600", "ACGUAC"}}},
      {"classic Mac line ends",
       "UAGCUUAUCAGA\rUGAGGUAGUAGG\r\rACGUAC",
       "panel.txt",
       {{"", "UAGCUUAUCAGA"}, {"", "UGAGGUAGUAGG"}, {"", "ACGUAC"}}},
      {"quoted CSV header told by its first line",
       "\"name\",\"sequence\"\n\"c\",\"ACGUAC\"\n",
       "panel.txt",
       {{"c", "ACGUAC"}}},
      {"TSV fields in quotes",
       "name\tsequence\n\"d\te\"\t\"ACGU\"\"AC\"\n\"f\"\tACGUAC\n",
       "panel.tsv",
       {{"d\te", "ACGU\"AC"}, {"f", "ACGUAC"}}},
      {"a quote inside a field is a letter",
       "name,sequence\nmiR\"1,ACGUAC\n",
       "panel.csv",
       {{"miR\"1", "ACGUAC"}}},
      {"blank table rows",
       "name,sequence\n,\n , \n\"\",\"\"\ng,ACGUAC\n,,\n",
       "panel.csv",
       {{"g", "ACGUAC"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> read;
    for (const SequenceRecord& record : ReadAll(c.input, c.source)) {
      read.emplace_back(record.name, record.text);
    }
    EXPECT_EQ(read, c.records) << c.what;
  }
  // Lines end at CR alone too, so records say where they are.
  EXPECT_EQ(ReadAll("ACGUAC\r\rACGUAC\r\n\nACGUAC\n", "panel.txt")[2].origin, "panel.txt, line 5");
}

TEST(RecordReader, TablesAreSplitAtTheDelimiterTheirHeaderUses) {
  struct Case {
    std::string what;
    std::string input;
    std::string source;
    char delimiter;
    std::vector<std::pair<std::string, std::string>> records;  // name, text
  };
  const Case cases[] = {
      {"semicolons, as European spreadsheets write CSV",
       "name;sequence\r\n\"a;1\";ACGUAC\r\nb,2;UAGCUU\r\n",
       "panel.csv",
       0,
       {{"a;1", "ACGUAC"}, {"b,2", "UAGCUU"}}},
      {"semicolons in a file of no known kind",
       "id;name;sequence\n1;a;ACGUAC\n",
       "panel.txt",
       0,
       {{"a", "ACGUAC"}}},
      {"tabs in a file named .csv",
       "name\tsequence\na,1\tACGUAC\n",
       "panel.csv",
       0,
       {{"a,1", "ACGUAC"}}},
      {"commas in a file named .tsv",
       "name,sequence\na;1,ACGUAC\n",
       "panel.tsv",
       0,
       {{"a;1", "ACGUAC"}}},
      // A header of one column cannot tell: the extension's delimiter, unless one is given.
      {"one column in CSV", "sequence\nACGUAC;x\n", "panel.csv", 0, {{"", "ACGUAC;x"}}},
      {"one column, split as given", "sequence\nACGUAC;x\n", "panel.csv", ';', {{"", "ACGUAC"}}},
      {"a delimiter given", "name|sequence\na|ACGUAC\n", "panel.txt", '|', {{"a", "ACGUAC"}}},
      // The program's own tables hold their sequences in the microRNA column.
      {"the program's own table",
       "name\tmicroRNA\tlength\na\tUAGCUUAUCAGACUGAUGUUGA\t22\n",
       "designs.tsv",
       0,
       {{"a", "UAGCUUAUCAGACUGAUGUUGA"}}},
  };
  for (const Case& c : cases) {
    TableColumns columns;
    columns.delimiter = c.delimiter;
    std::vector<std::pair<std::string, std::string>> read;
    for (const SequenceRecord& record : ReadAll(c.input, c.source, columns)) {
      read.emplace_back(record.name, record.text);
    }
    EXPECT_EQ(read, c.records) << c.what;
  }
}

TEST(RecordReader, ReadsTheNamesAndSequencesOfFastqReads) {
  std::istringstream in(
      "@read1 1:N:0\nUAGCUUAUCAGACUGAUGUUGA\n+\nIIIIIIIIIIIIIIIIIIIIII\n"
      "@read2\nACGUAC\n+read2\n@@@@@@\n");
  RecordReader reader(in, "reads.fq");
  std::vector<std::pair<std::string, std::string>> read;
  while (auto record = reader.Next()) read.emplace_back(record->name, record->text);
  EXPECT_EQ(read, (std::vector<std::pair<std::string, std::string>>{
                      {"read1", "UAGCUUAUCAGACUGAUGUUGA"}, {"read2", "ACGUAC"}}));
  EXPECT_EQ(reader.Format(), InputFormat::Fastq);
}

TEST(RecordReader, RecordsBeyondTheLineLimitAreRefusedOneByOne) {
  const std::string huge(TextLines::MaxLineBytes + 10, 'A');
  const auto records = ReadAll(">long\n" + huge + "\n>next\nACGUAC\n" + huge + "\n");
  ASSERT_EQ(records.size(), 2u);
  ASSERT_TRUE(records[0].refusal && records[1].refusal);
  EXPECT_EQ(records[0].refusal->kind, RefusalKind::TooLong);
  EXPECT_EQ(records[0].refusal->message,
            "too long: more than 1048576 bytes, far beyond any design");
  EXPECT_EQ(records[1].refusal->message, records[0].refusal->message);
  EXPECT_EQ(records[1].name, "next");
  EXPECT_LE(records[1].text.size(), TextLines::MaxLineBytes);
}

TEST(RecordReader, InputsThatAreNotSequencesAreOneClearError) {
  struct Case {
    std::string input;
    std::string source;
    std::string error;
    TableColumns columns = {};
  };
  const Case cases[] = {
      {"name,sequences\nx,ACGU\n", "panel.csv",
       "panel.csv, line 1: no column 'sequence' in the header (columns: name, sequences)"},
      {std::string("ACGU\nAC\0GU\n", 11), "panel.txt",
       "panel.txt, line 2: not a text file (binary)"},
      {"\x89PNG\r\n\x1a\n", "panel.txt", "panel.txt, line 1: not a text file (binary)"},
      {"sequence\n\"ACGU\nACGU\n\nACGU\n", "panel.csv",
       "panel.csv, line 2: a quoted field is not closed"},
      {"seq,name\nACGU,x\n",
       "panel.csv",
       "panel.csv, line 1: no column 'id' in the header (columns: seq, name)",
       {"id", "seq", true}},
      {Utf16(u"ACGU\nAC", true) + std::string("\x00\xDC", 2), "panel.txt",
       "panel.txt, line 2: not a text file (UTF-16 with a lone surrogate)"},
      {Utf16(u"ACGU", false) + std::string(1, '\0'), "panel.txt",
       "panel.txt, line 1: not a text file (UTF-16 that ends in the middle of a character)"},
      {"a;sequence;b,sequence\n", "panel.csv",
       "panel.csv, line 1: the header names the sequence column when split at ';' and at ',': "
       "give the one it uses with --delimiter"},
      {"@read1\nACGUAC\nIIIIII\n", "reads.fq",
       "reads.fq, line 3: a FASTQ record without its '+' line"},
  };
  for (const Case& c : cases) {
    try {
      ReadAll(c.input, c.source, c.columns);
      ADD_FAILURE() << "accepted: " << c.input;
    } catch (const InputError& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace loopwright
