#include "cli/design_table.h"

#include <gtest/gtest.h>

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
      {u"GACCGGCGCGAUGAGACAAUGCC", "Tm 58 only at the whole 17 nt; no tail"},
  };
  DesignTableRow row;
  for (const Case& c : cases) {
    DesignWorkspace workspace;
    DesignOutcome outcome;
    outcome.name = "x";
    outcome.design = DesignPrimers(workspace, c.mirna);
    FillDesignTableRow(outcome, row);
    EXPECT_EQ(row[static_cast<std::size_t>(DesignColumn::ForwardSearch)], c.search);
  }

  DesignWorkspace workspace;
  DesignOutcome outcome;
  outcome.name = "hsa-miR-21-5p";
  outcome.design = DesignPrimers(workspace, u"UAGCUUAUCAGACUGAUGUUGA");
  outcome.specificity_checked = true;
  outcome.cross_reactivity.resize(2);
  outcome.cross_reactivity[0].name = "a";
  outcome.cross_reactivity[0].mismatches = 1;
  outcome.cross_reactivity[0].kind = CrossReactivityKind::Mismatch;
  outcome.cross_reactivity[0].unpaired = 2;
  outcome.cross_reactivity[0].wobbles = {4, 17};
  outcome.cross_reactivity[1].name = "b";
  outcome.cross_reactivity[1].kind = CrossReactivityKind::ThreePrimeVariant;
  outcome.cross_reactivity[1].length_difference = -2;
  FillDesignTableRow(outcome, row);
  EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + PlainColumnCount),
            (std::vector<std::string>{
                "hsa-miR-21-5p", "UAGCUUAUCAGACUGAUGUUGA", "22",
                "GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA", "GCGCGTAGCTTATCAGACTGA",
                "58.5", "21", "AGTGCAGGGTCCGAGGTATT", "58.5",
                "TAGCTTATCAGACTGATGTTGAGTCGTATCCAGTGCGAATACCTCGGACCCTGCACTGGATACGAC",
                "Tm below 58 up to the whole 16 nt; G/C tail GCGCG",
                "a(1+2 unpaired, mismatch, wobbles at 4,17);b(0, 3' variant -2)"}));
}

TEST(DesignTable, StructureColumnsAreFilledOnlyForDesignsWithStructures) {
  DesignWorkspace workspace;
  DesignOutcome outcome;
  outcome.design = DesignPrimers(workspace, u"UAGCUUAUCAGACUGAUGUUGA");
  thermo::AssayStructures& structures = outcome.structures.emplace();
  structures.forward_hairpin = {61.279, -1.1398, false};
  structures.pair_end = {47.004, -0.004, true};
  structures.rt_self_end = {0.0049, -19.41, true};
  outcome.structure_warnings = {"pairEnd", "rtSelfEnd"};
  DesignTableRow row;
  FillDesignTableRow(outcome, row);
  EXPECT_EQ(std::vector<std::string>(row.begin() + PlainColumnCount, row.end()),
            (std::vector<std::string>{"61.28", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                                      "47.00", "0.00", "0.00", "pairEnd;rtSelfEnd"}));

  // A row reused for a design without structures keeps none of the last one's.
  outcome.structures.reset();
  outcome.structure_warnings.clear();
  FillDesignTableRow(outcome, row);
  EXPECT_EQ(std::vector<std::string>(row.begin() + PlainColumnCount, row.end()),
            std::vector<std::string>(DesignColumnCount - PlainColumnCount));
}

TEST(DesignTable, StructureNumbersHaveTwoDecimalsAndNoNegativeZero) {
  const std::pair<double, std::string> cases[] = {
      {61.279, "61.28"},    {0, "0.00"},         {-0.004, "0.00"},  {-0.0051, "-0.01"},
      {-19.4097, "-19.41"}, {100.125, "100.12"}, {-1e-300, "0.00"},
  };
  for (const auto& [value, text] : cases) {
    std::string out = "x";
    AppendStructureNumber(out, value);
    EXPECT_EQ(out, "x" + text) << value;
  }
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
    std::string csv;
    std::string tsv;
    AppendCsvLine(c.fields, csv);
    AppendTsvLine(c.fields, tsv);
    EXPECT_EQ(csv, c.csv);
    EXPECT_EQ(tsv, c.tsv);
  }
}

TEST(DesignTable, TextThatASpreadsheetWouldTakeForAFormulaGetsAnApostrophe) {
  struct Case {
    std::string text;
    std::string cell;
  };
  const Case cases[] = {
      {"=1+1", "'=1+1"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "'\r=1"},
      {"hsa-miR-21", "hsa-miR-21"},
      {"", ""},
      {" =1", " =1"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    NeutraliseFormula(text);
    EXPECT_EQ(text, c.cell);
  }
}

}  // namespace
}  // namespace loopwright
