// A workbook's parts as spreadsheets write them: shared strings with rich text and phonetic
// guides, cells of every type, namespace prefixes, references and CDATA.
#include "batch/xlsx_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "batch/record_reader.h"

namespace loopwright {
namespace {

/// Reads the text a few bytes at a time, so that tags and texts come in pieces.
TextLines::ReadBytes Bytes(std::string text) {
  return [text = std::move(text), at = std::size_t{0}](char* buffer, std::size_t size) mutable {
    const std::size_t taken = std::min({size, text.size() - at, std::size_t{7}});
    text.copy(buffer, taken, at);
    at += taken;
    return taken;
  };
}

constexpr char SharedStrings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"4\">"
    "<si><t>name</t></si>"
    "<si><r><rPr><b/></rPr><t>seq</t></r><r><t xml:space=\"preserve\">uence</t></r>"
    "<rPh sb=\"0\" eb=\"1\"><t>guide</t></rPh><phoneticPr fontId=\"1\"/></si>"
    "<si><t>a &amp; b &#x6837;&#26412;1</t></si>"
    "<si><t/></si></sst>";

TEST(XlsxSheet, ReadsSharedStringsAsTheirTextWithoutGuides) {
  EXPECT_EQ(XlsxSheet::ReadSharedStrings(Bytes(SharedStrings), "book.xlsx"),
            (std::vector<std::string>{"name", "sequence", "a & b 样本1", ""}));
}

TEST(XlsxSheet, ReadsEveryCellAsTextInItsColumn) {
  const std::string sheet =
      "<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"urn:x\"><x:sheetData>"
      "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c>"
      "<x:c r=\"C1\" t=\"inlineStr\"><x:is><x:t>in&lt;line</x:t></x:is></x:c></x:row>"
      "<!-- <x:row r=\"2\"> --><x:row r=\"3\" spans=\"1:6\">"
      "<x:c t=\"b\"><x:v>1</x:v></x:c><x:c s='2'><x:f>1+1</x:f><x:v>2</x:v></x:c>"
      "<x:c r=\"E3\" t=\"str\"><x:v><![CDATA[a<b]]></x:v></x:c><x:c r=\"F3\"/></x:row>"
      "<x:row r=\"4\"/></x:sheetData></x:worksheet>";
  XlsxSheet reader(Bytes(sheet), {"name"}, "book.xlsx");
  std::vector<std::pair<std::uint64_t, std::vector<std::string>>> rows;
  for (std::vector<std::string> cells; reader.NextRow(cells);) {
    rows.emplace_back(reader.RowNumber(), cells);
  }
  EXPECT_EQ(rows,
            (std::vector<std::pair<std::uint64_t, std::vector<std::string>>>{
                {1, {"name", "", "in<line"}}, {3, {"TRUE", "2", "", "", "a<b", ""}}, {4, {}}}));
}

TEST(XlsxSheet, SheetsThatAreNotWellFormedAreOneClearError) {
  const auto sheet = [](const std::string& rows) {
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
  };
  const std::pair<std::string, std::string> cases[] = {
      {sheet("<row r=\"1\"><c t=\"s\"><v>1</v></c></row>"),
       "book.xlsx, row 1: a shared string that the workbook does not have (1)"},
      {sheet("<row r=\"2\"><c r=\"2B\"/></row>"), "book.xlsx, row 2: a cell named 2B"},
      {sheet("<row r=\"1\"><c r=\"XFE1\"/></row>"), "book.xlsx, row 1: a cell named XFE1"},
      {sheet("<row r=\"2\"/><row r=\"2\"/>"),
       "book.xlsx, row 2: a row number out of order or out of range (2)"},
      {sheet("<row r=\"1\"><c><v>&nbsp;</v></c></row>"), "book.xlsx: an unknown reference &nbsp;"},
      {"<worksheet><sheetData><row r=\"1\"><c r=\"A1\"", "book.xlsx: the XML ends inside a tag"},
      {sheet("<row r=\"1\"><c r=A1/></row>"),
       "book.xlsx: an attribute value without quotes in <c>"},
      {sheet("<row r=\"1\"><c\" r='1\"/></row>"),
       "book.xlsx: an attribute value not closed in <c\">"},
      {"<worksheet><sheetData><row r=\"1\">", "book.xlsx, row 1: the sheet ends inside a row"},
  };
  for (const auto& [xml, error] : cases) {
    XlsxSheet reader(Bytes(xml), {}, "book.xlsx");
    try {
      for (std::vector<std::string> cells; reader.NextRow(cells);) {
      }
      ADD_FAILURE() << "accepted: " << xml;
    } catch (const InputError& caught) {
      EXPECT_EQ(std::string(caught.what()), error);
    }
  }
}

TEST(XlsxSheet, RowsAreRecordsUnderTheHeaderRow) {
  const std::string sheet =
      "<worksheet><sheetData><row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c>"
      "<c r=\"C2\" t=\"s\"><v>1</v></c></row><row r=\"3\"><c r=\"C3\"/></row>"
      "<row r=\"5\"><c r=\"B5\"><v>7</v></c><c r=\"C5\" t=\"inlineStr\"><is><t>"
      " UAGCUUAUCAGACUGAUGUUGA </t></is></c></row></sheetData></worksheet>";
  RecordReader reader(XlsxSheet(Bytes(sheet), {"name", "sequence"}, "book.xlsx"), {});
  const std::optional<SequenceRecord> record = reader.Next();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->name, "7");
  EXPECT_EQ(record->text, "UAGCUUAUCAGACUGAUGUUGA");
  EXPECT_EQ(record->origin, "book.xlsx, row 5");
  EXPECT_FALSE(reader.Next());
}

}  // namespace
}  // namespace loopwright
