#include "core/strand_operations.h"

#include <gtest/gtest.h>

#include "core/run_time_error.h"
#include "tests/support/run_time_error_check.h"

namespace loopwright {
namespace {

TEST(ConvertRnaToDna, ReplacesOnlyUpperCaseUAndLeavesCountsAlone) {
  struct Case {
    Text input;
    Text expected;
  };
  const Case cases[] = {
      {u"UGAGGUAGUAGGUUGUAUAGUU", u"TGAGGTAGTAGGTTGTATAGTT"},
      {u"ugUU", u"ugTT"},
      {u"", u""},
      {u"A-U\r\n5", u"A-T\r\n5"},
  };
  for (const Case& c : cases) {
    DesignWorkspace workspace;
    workspace.SeqLen = 7;
    workspace.CountA = 3;
    ConvertRnaToDna(workspace, c.input);
    EXPECT_EQ(workspace.CleanSeq, c.expected);
    EXPECT_EQ(workspace.SeqLen, 7);
    EXPECT_EQ(workspace.CountA, 3);
  }
}

TEST(CleanSequence, KeepsUpperCasedDnaLettersAndCountsThem) {
  struct Case {
    Text input;
    Text clean;
    std::int16_t a, c, g, t;
  };
  const Case cases[] = {
      {u"acgu nT", u"ACGT", 1, 1, 1, 1},
      {u"UUU", u"", 0, 0, 0, 0},
      {u"gattaca\r\nNNN", u"GATTACA", 3, 1, 1, 2},
      {u"ａcｇ", u"C", 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    DesignWorkspace workspace;
    CleanSequence(workspace, c.input);
    EXPECT_EQ(workspace.CleanSeq, c.clean);
    EXPECT_EQ(workspace.SeqLen, static_cast<std::int16_t>(c.clean.size()));
    EXPECT_EQ(workspace.CountA, c.a);
    EXPECT_EQ(workspace.CountC, c.c);
    EXPECT_EQ(workspace.CountG, c.g);
    EXPECT_EQ(workspace.CountT, c.t);
  }
}

TEST(CleanSequence, CountsRestartAtEveryCall) {
  DesignWorkspace workspace;
  CleanSequence(workspace, u"AAA");
  CleanSequence(workspace, u"AAA");
  EXPECT_EQ(workspace.CountA, 3);
}

TEST(CleanSequence, MoreThan32767LettersOverflowAndKeepPreviousSequence) {
  DesignWorkspace workspace;
  CleanSequence(workspace, u"ACGT");
  CleanSequence(workspace, Text(32767, u'A'));
  EXPECT_EQ(workspace.SeqLen, 32767);

  CleanSequence(workspace, u"ACGT");
  EXPECT_RUN_TIME_ERROR(CleanSequence(workspace, Text(16384, u'A') + Text(16384, u'C')),
                        OverflowError());
  EXPECT_EQ(workspace.CleanSeq, u"ACGT");
  EXPECT_EQ(workspace.SeqLen, 4);
  // Letters that are dropped do not count towards the limit.
  CleanSequence(workspace, Text(40000, u'U') + u"GC");
  EXPECT_EQ(workspace.CleanSeq, u"GC");
}

TEST(BuildStrands, DerivesComplementReverseAndReverseComplement) {
  struct Case {
    Text input;
    Text complement, reverse, rev_comp;
  };
  const Case cases[] = {
      {u"GTCGTATCC", u"CAGCATAGG", u"CCTATGCTG", u"GGATACGAC"},
      {u"TGAGGTAGTAGGTTGTATAGTT", u"ACTCCATCATCCAACATATCAA", u"TTGATATGTTGGATGATGGAGT",
       u"AACTATACAACCTACTACCTCA"},
      {u"acgT", u"A", u"Tgca", u"A"},
      {u"ACGTN", u"TGCA", u"NTGCA", u"ACGT"},
      {u"", u"", u"", u""},
      {u"GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGAC",
       u"CAGCATAGGTCACGTCCCAGGCTCCATAAGCGTGACCTATGCTG",
       u"CAGCATAGGTCACGCTTATGGAGCCTGGGACGTGACCTATGCTG",
       u"GTCGTATCCAGTGCGAATACCTCGGACCCTGCACTGGATACGAC"},
  };
  for (const Case& c : cases) {
    DesignWorkspace workspace;
    BuildStrands(workspace, c.input);
    EXPECT_EQ(workspace.ComplementSeq, c.complement);
    EXPECT_EQ(workspace.ReverseSeq, c.reverse);
    EXPECT_EQ(workspace.RevCompSeq, c.rev_comp);
  }
}

TEST(StrandOperations, ReadTheirTextBeforeWritingTheFieldItCameFrom) {
  DesignWorkspace workspace;
  workspace.CleanSeq = u"acgtnacgtacgtacgtacgt";
  CleanSequence(workspace, workspace.CleanSeq);
  EXPECT_EQ(workspace.CleanSeq, u"ACGTACGTACGTACGTACGT");
  EXPECT_EQ(workspace.SeqLen, 20);

  for (Text DesignWorkspace::*field :
       {&DesignWorkspace::ComplementSeq, &DesignWorkspace::ReverseSeq,
        &DesignWorkspace::RevCompSeq}) {
    workspace.*field = u"AACCGGTTAACCGGTTAACCGGTTA";
    BuildStrands(workspace, workspace.*field);
    EXPECT_EQ(workspace.ComplementSeq, u"TTGGCCAATTGGCCAATTGGCCAAT");
    EXPECT_EQ(workspace.ReverseSeq, u"ATTGGCCAATTGGCCAATTGGCCAA");
    EXPECT_EQ(workspace.RevCompSeq, u"TAACCGGTTAACCGGTTAACCGGTT");
  }
}

TEST(BuildStrands, TextsOf32767CharactersOrMoreOverflow) {
  DesignWorkspace workspace;
  BuildStrands(workspace, Text(32766, u'A'));
  EXPECT_EQ(workspace.RevCompSeq.size(), 32766u);
  for (std::size_t length : {32767u, 40000u}) {
    EXPECT_RUN_TIME_ERROR(BuildStrands(workspace, Text(length, u'G')), OverflowError());
  }
}

}  // namespace
}  // namespace loopwright
