#include "cli/design_table.h"

#include <gtest/gtest.h>

#include "design/memory_design_form.h"

namespace loopwright {
namespace {

TEST(DesignTable, RowsSayHowTheForwardPrimerWasFound) {
  struct Case {
    Text mirna;
    std::string search;
  };
  const Case cases[] = {
      {u"UAGCUUAUCAGACUGAUGUUGA", "Tm below 58 up to the whole 16 nt; G/C tail GCGCG"},
      {u"GCGCGCCGCGCGGUCGCA", "Tm 58 at 11 of 12 nt; A/T tail TATA"},
      {u"CCCCAGGGCGACGCGGCGGG", "Tm 58 only at the whole 14 nt; G/C tail CG"},
      {u"GCGGCCGCGGCGCCGGCGGCCGCGGCUA", "Tm 58 at 12 of 22 nt; lengthened to 16 nt"},
      {u"CGGGGUGUAGCCCCCGCGGCCCG", "Tm 58 at 16 of 17 nt"},
  };
  for (const Case& c : cases) {
    DesignWorkspace workspace;
    MemoryDesignForm form(c.mirna);
    const auto search = DesignCommand(workspace, form);
    const std::vector<std::string> row = DesignTableRow("x", workspace, *search, {});
    ASSERT_EQ(row.size(), DesignTableHeader().size());
    EXPECT_EQ(row[10], c.search);
  }

  DesignWorkspace workspace;
  MemoryDesignForm form(u"UAGCUUAUCAGACUGAUGUUGA");
  const auto search = DesignCommand(workspace, form);
  EXPECT_EQ(DesignTableRow("hsa-miR-21-5p", workspace, *search, {{"a", 1}, {"b", 0}}),
            (std::vector<std::string>{
                "hsa-miR-21-5p", "UAGCUUAUCAGACUGAUGUUGA", "22",
                "GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA", "GCGCGTAGCTTATCAGACTGA",
                "58.5", "21", "AGTGCAGGGTCCGAGGTATT", "58.5",
                "TAGCTTATCAGACTGATGTTGAGTCGTATCCAGTGCGAATACCTCGGACCCTGCACTGGATACGAC",
                "Tm below 58 up to the whole 16 nt; G/C tail GCGCG", "a(1);b(0)"}));
}

TEST(DesignTable, LinesQuoteOrFlattenWhatWouldBreakTheirLayout) {
  struct Case {
    std::vector<std::string> fields;
    std::string csv;
    std::string tsv;
  };
  const Case cases[] = {
      {{"a", "b"}, "a,b\r\n", "a\tb\n"},
      {{"x,y", "say \"hi\""}, "\"x,y\",\"say \"\"hi\"\"\"\r\n", "x,y\tsay \"hi\"\n"},
      {{"two\nlines", "tab\there"}, "\"two\nlines\",tab\there\r\n", "two lines\ttab here\n"},
      {{"", ""}, ",\r\n", "\t\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvLine(c.fields), c.csv);
    EXPECT_EQ(TsvLine(c.fields), c.tsv);
  }
}

}  // namespace
}  // namespace loopwright
