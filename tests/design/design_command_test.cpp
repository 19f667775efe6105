#include "design/design_command.h"

#include <gtest/gtest.h>

#include "core/melting_temperature.h"
#include "core/run_time_error.h"
#include "design/memory_design_form.h"
#include "tests/support/run_time_error_check.h"
#include "tests/support/worked_example.h"

namespace loopwright {
namespace {

Text TmOf(const Text& sequence) {
  DesignWorkspace scratch;
  CalcTm(scratch, sequence);
  return scratch.TmText;
}

TEST(ForwardPrimerSearch, EachOutcomeGivesItsPrimerAndTm) {
  struct Case {
    Text mirna;
    Text search_region;
    int first_success;  // candidate length at which the Tm first reaches 58; 0 for none
    Text success_tm;
    Text forward_primer;
    Text forward_tm;
    std::size_t tail_length;
    ForwardSearchOutcome outcome;
  };
  const Case cases[] = {
      // No candidate reaches 58: a G/C tail until Tm and length both hold.
      {u"UAGCUUAUCAGACUGAUGUUGA", u"TAGCTTATCAGACTGA", 0, u"", u"GCGCGTAGCTTATCAGACTGA", u"58.5", 5,
       ForwardSearchOutcome::GcTail},
      // Success shorter than 16 in a region shorter than 16: an A/T tail to length 16.
      {u"GCGCGCCGCGCGGUCGCA", u"GCGCGCCGCGCG", 11, u"58.3", u"TATAGCGCGCCGCGCG", u"65.9", 4,
       ForwardSearchOutcome::AtTail},
      // Success only at the whole region counts as none.
      {u"CCCCAGGGCGACGCGGCGGG", u"CCCCAGGGCGACGC", 14, u"58.5", u"CGCCCCAGGGCGACGC", u"68.5", 2,
       ForwardSearchOutcome::GcTail},
      // Success shorter than 16 in a longer region: its last 16 nucleotides.
      {u"GCGGCCGCGGCGCCGGCGGCCGCGGCUA", u"GCGGCCGCGGCGCCGGCGGCCG", 12, u"61.9", u"GCGGCGCCGGCGGCCG",
       u"78.3", 0, ForwardSearchOutcome::LastMinimumLength},
      // Success at 16 or more: the candidate as found.
      {u"CGGGGUGUAGCCCCCGCGGCCCG", u"CGGGGTGTAGCCCCCGC", 16, u"61.2", u"GGGGTGTAGCCCCCGC", u"61.2",
       0, ForwardSearchOutcome::FoundAsIs},
      // Success only at the whole region, which is long enough already: no tail.
      {u"GACCGGCGCGAUGAGACAAUGCC", u"GACCGGCGCGATGAGAC", 17, u"59.9", u"GACCGGCGCGATGAGAC", u"59.9",
       0, ForwardSearchOutcome::WholeRegion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.mirna));
    const std::size_t n = c.search_region.size();
    for (std::size_t k = 1; k <= n; ++k) {
      const Text tm = TmOf(c.search_region.substr(n - k));
      if (static_cast<int>(k) == c.first_success) {
        EXPECT_EQ(tm, c.success_tm);
        break;
      }
      EXPECT_LT(ReadTm(tm), TmTarget) << "candidate of " << k;
    }

    DesignWorkspace workspace;
    MemoryDesignForm form(c.mirna);
    DesignResult design;
    ASSERT_TRUE(DesignCommand(workspace, form, design));
    EXPECT_EQ(design.search.outcome, c.outcome);
    EXPECT_EQ(design.search.region_length, static_cast<std::int16_t>(n));
    EXPECT_EQ(design.search.first_success, c.first_success == 0 ? n + 1 : c.first_success);
    EXPECT_EQ(design.search.tail_length, c.tail_length);
    EXPECT_EQ(design.ForwardMirnaLength(), c.forward_primer.size() - c.tail_length);
    EXPECT_EQ(workspace.ForwardPrimer, c.forward_primer);
    EXPECT_EQ(workspace.SavedForward, c.forward_primer);
    EXPECT_EQ(workspace.SavedForwardTm, c.forward_tm);
  }
}

TEST(ForwardPrimerSearch, ShortRegionsGrowAGcTailThatDoesNotDependOnEarlierDesigns) {
  for (const Text mirna : {u"ACGUAC", u"ACGUACG"}) {
    DesignWorkspace fresh;
    MemoryDesignForm form(mirna);
    test::Design(fresh, form);

    const Text region = mirna.substr(0, mirna.size() - AnchorLength);
    const Text& primer = fresh.ForwardPrimer;
    EXPECT_EQ(primer.substr(primer.size() - region.size()), region);
    const Text tail = primer.substr(0, primer.size() - region.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
      // Letters are put in front G, C, G, …: the one put first stands next to the region.
      EXPECT_EQ(tail[tail.size() - 1 - i], i % 2 == 0 ? u'G' : u'C');
    }
    // A G/C-rich tail passes 58 long before 16 letters, so the length decides.
    EXPECT_EQ(primer.size(), MinPrimerLength);
    EXPECT_GE(ReadTm(fresh.SavedForwardTm.value()), TmTarget);

    DesignWorkspace reused;
    MemoryDesignForm first(u"UAGCUUAUCAGACUGAUGUUGA");
    test::Design(reused, first);
    MemoryDesignForm second(mirna);
    test::Design(reused, second);
    EXPECT_EQ(reused.ForwardPrimer, fresh.ForwardPrimer);
  }
}

TEST(DesignCommand, FillsTheWorkspaceAndEnablesExport) {
  DesignWorkspace workspace;
  MemoryDesignForm form(u"UAGCUUAUCAGACUGAUGUUGA");
  test::Design(workspace, form);

  const Text rt_primer = Text(DefaultStemLoop) + u"TCAACA";
  const Text pcr_template = u"TAGCTTATCAGACTGATGTTGAGTCGTATCCAGTGCGAATACCTCGGACCCTGCACTGGATACGAC";
  EXPECT_EQ(workspace.SavedMirna, u"UAGCUUAUCAGACUGAUGUUGA");
  EXPECT_EQ(workspace.SavedRtPrimer, rt_primer);
  EXPECT_EQ(workspace.SavedTemplate, pcr_template);
  EXPECT_EQ(workspace.SavedReverse, u"AGTGCAGGGTCCGAGGTATT");
  EXPECT_EQ(workspace.SavedReverseTm, u"58.5");
  EXPECT_EQ(workspace.TmText, workspace.SavedReverseTm);
  // The last strands are those of the template, the last cleaned sequence the reverse primer.
  EXPECT_EQ(workspace.ComplementSeq,
            u"ATCGAATAGTCTGACTACAACTCAGCATAGGTCACGCTTATGGAGCCTGGGACGTGACCTATGCTG");
  EXPECT_EQ(workspace.ReverseSeq, Text(pcr_template.rbegin(), pcr_template.rend()));
  EXPECT_EQ(workspace.CleanSeq, u"AGTGCAGGGTCCGAGGTATT");
  EXPECT_EQ(workspace.SeqLen, 20);
  EXPECT_TRUE(form.ExportEnabled());
  EXPECT_TRUE(form.Messages().empty());
}

TEST(DesignCommand, EmptyStemLoopGivesSixNucleotideRtPrimer) {
  DesignWorkspace workspace;
  MemoryDesignForm form(u"UAGCUUAUCAGACUGAUGUUGA", Text());
  test::Design(workspace, form);
  EXPECT_EQ(workspace.SavedRtPrimer, u"TCAACA");
  EXPECT_EQ(workspace.SavedTemplate, u"TAGCTTATCAGACTGATGTTGA");
}

TEST(DesignCommand, EmptyMicroRnaOnlyShowsTheMessage) {
  DesignWorkspace workspace;
  MemoryDesignForm form(u"UAGCUUAUCAGACUGAUGUUGA");
  test::Design(workspace, form);
  const Text report = form.Box().TextRef();
  const auto spans = form.Box().Spans();

  form.SetMirnaText(Text());
  EXPECT_FALSE(test::Design(workspace, form));
  ASSERT_EQ(form.Messages().size(), 1u);
  EXPECT_EQ(form.Messages()[0], u"请先输入miRNA序列！");
  EXPECT_EQ(form.Box().TextRef(), report);
  EXPECT_EQ(form.Box().Spans(), spans);
  EXPECT_TRUE(form.ExportEnabled());
  EXPECT_EQ(workspace.SavedMirna, u"UAGCUUAUCAGACUGAUGUUGA");
}

TEST(DesignCommand, SixteenBitLimitsStopTheCommandWithTheOverflowError) {
  // 32767 letters overflow on the microRNA's strands; from 32723 on, the template's
  // 44 more letters do. Nothing of a report is left either way.
  for (std::size_t length : {32767u, 32723u}) {
    SCOPED_TRACE(length);
    DesignWorkspace workspace;
    MemoryDesignForm form(Text(length, u'A'));
    form.SetExportEnabled(true);
    EXPECT_RUN_TIME_ERROR(test::Design(workspace, form), OverflowError());
    EXPECT_FALSE(form.ExportEnabled());
    EXPECT_FALSE(workspace.SavedForward.has_value());
    EXPECT_TRUE(form.Box().TextRef().empty());
  }
  // One letter fewer designs.
  DesignWorkspace workspace;
  EXPECT_EQ(DesignPrimers(workspace, Text(32722, u'A')).pcr_template.size(), 32766u);
}

}  // namespace
}  // namespace loopwright
