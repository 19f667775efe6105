#include "tests/support/worked_example.h"

#include "design/design_command.h"
#include "design/report_writer.h"

namespace loopwright::test {

const std::vector<ReportLine>& WorkedReportLines() {
  static const std::vector<ReportLine> lines = {
      {0, u"miRNA序列："},
      {10, u"  长度： 22 nt"},
      {23, u"  5'-- UAGCUUAUCAGACUGAUGUUGA --3'"},
      {59, u"  3'-- ATCGAATAGTCTGACTACAACT --5'"},
      {95, u""},
      {97, u"逆转录引物序列："},
      {107, u"  长度： 50 nt"},
      {120, u"  5'-- GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA --3'"},
      {184, u""},
      {186, u"PCR模板序列："},
      {196, u"  长度： 66 bp"},
      {209, u"  5'-- TAGCTTATCAGACTGATGTTGAGTCGTATCCAGTGCGAATACCTCGGACCCTGCACTGGATACGAC --3'"},
      {289, u"  3'-- ATCGAATAGTCTGACTACAACTCAGCATAGGTCACGCTTATGGAGCCTGGGACGTGACCTATGCTG --5'"},
      {369, u""},
      {371, u"PCR引物序列："},
      {381, u"  正向引物序列："},
      {392, u"  5'-- GCGCGTAGCTTATCAGACTGA --3'   Tm=58.5 ℃/21 nt"},
      {445, u"  反向引物序列："},
      {456, u"  5'-- AGTGCAGGGTCCGAGGTATT --3'   Tm=58.5 ℃/20 nt"},
  };
  return lines;
}

Text WorkedReport() {
  Text report;
  for (const ReportLine& line : WorkedReportLines()) report += line.text + u"\r\n";
  return report;
}

const std::vector<ExpectedSpan>& WorkedSpans() {
  static const std::vector<ExpectedSpan> spans = {
      {{30, 16, Red}, u"UAGCUUAUCAGACUGA"},
      {{46, 6, Green}, u"UGUUGA"},
      {{127, 44, Blue}, u"GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGAC"},
      {{171, 6, Green}, u"TCAACA"},
      {{216, 16, Red}, u"TAGCTTATCAGACTGA"},
      {{232, 6, Green}, u"TGTTGA"},
      {{318, 44, Blue}, u"CAGCATAGGTCACGCTTATGGAGCCTGGGACGTGACCTATGCTG"},
      {{312, 6, Green}, u"ACAACT"},
  };
  return spans;
}

const std::vector<ExpectedCell>& WorkedCells() {
  static const std::vector<ExpectedCell> cells = {
      {1, 1, u"miRNA序列："},
      {2, 1, u"5'-"},
      {2, 2, u"UAGCUUAUCAGACUGAUGUUGA"},
      {2, 3, u"-3'"},
      {2, 4, u"22 nt"},
      {3, 1, u"逆转录引物序列："},
      {4, 1, u"5'-"},
      {4, 2, u"GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA"},
      {4, 3, u"-3'"},
      {4, 4, u"50 nt"},
      {5, 1, u"PCR模板序列："},
      {6, 1, u"5'-"},
      {6, 2, u"TAGCTTATCAGACTGATGTTGAGTCGTATCCAGTGCGAATACCTCGGACCCTGCACTGGATACGAC"},
      {6, 3, u"-3'"},
      {6, 4, u"66 nt"},
      {7, 1, u"正向PCR引物序列："},
      {8, 1, u"5'-"},
      {8, 2, u"GCGCGTAGCTTATCAGACTGA"},
      {8, 3, u"-3'"},
      {8, 4, u"21 nt"},
      {8, 5, u"Tm= 58.5 ℃"},
      {9, 1, u"反向PCR引物序列："},
      {10, 1, u"5'-"},
      {10, 2, u"AGTGCAGGGTCCGAGGTATT"},
      {10, 3, u"-3'"},
      {10, 4, u"20 nt"},
      {10, 5, u"Tm= 58.5 ℃"},
  };
  return cells;
}

DesignWorkspace WorkedDesign() {
  DesignWorkspace workspace;
  DesignPrimers(workspace, WorkedMirna);
  return workspace;
}

bool Design(DesignWorkspace& workspace, DesignForm& form) {
  DesignResult design;
  return DesignCommand(workspace, form, design);
}

Text EngineReport(const Text& mirna) {
  DesignWorkspace workspace;
  MemoryResultBox box;
  RenderReport(box, DesignPrimers(workspace, mirna));
  return box.TextRef();
}

}  // namespace loopwright::test
