#include "thermo/assay_structures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace loopwright::thermo {
namespace {

const StructureModel& Model() {
  static const ThermoParameters parameters = ThermoParameters::Load();
  static const StructureModel model(parameters);
  return model;
}

constexpr const char* Reverse = "AGTGCAGGGTCCGAGGTATT";
constexpr const char* Forward = "GCGCGTAGCTTATCAGACTGA";
constexpr const char* Rt = "GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACTCAACA";

TEST(StructureWarnings, HairpinsAndAnyNeedAPairedThreePrimeEndAndEndsOnlyTheTm) {
  struct Case {
    Structure structure;
    bool hairpin_warns;
    bool end_warns;
  };
  const Case cases[] = {
      {{47.0, -1, false}, false, true},  // at the line, 3' end free
      {{47.0, -1, true}, true, true},
      {{46.99, -1, true}, false, false},
      {{0, 0, false}, false, false},
  };
  for (const Case& c : cases) {
    AssayStructures structures;
    structures.forward_hairpin = c.structure;
    structures.pair_any = c.structure;
    structures.forward_rt_end = c.structure;
    const auto warnings = StructureWarnings(structures);
    const auto warns = [&](std::string_view name) {
      return std::find(warnings.begin(), warnings.end(), name) != warnings.end();
    };
    EXPECT_EQ(warns("forwardHairpin"), c.hairpin_warns) << c.structure.tm;
    EXPECT_EQ(warns("pairAny"), c.hairpin_warns) << c.structure.tm;
    EXPECT_EQ(warns("forwardRtEnd"), c.end_warns) << c.structure.tm;
    EXPECT_EQ(warnings.size(), c.hairpin_warns * 2u + c.end_warns);
  }
  AssayStructures hot;
  hot.forward_hairpin = {61.3, -1.1, false};
  EXPECT_TRUE(StructureWarnings(hot).empty());
  EXPECT_EQ(StructureWarnings(hot, 60), std::vector<std::string_view>{});
  hot.forward_hairpin.three_prime = true;
  EXPECT_EQ(StructureWarnings(hot, 61.3), std::vector<std::string_view>{"forwardHairpin"});
}

TEST(AssayStructureChecker, EachCheckIsItsOwnComputation) {
  const AssayStructureChecker checker(Model(), Reverse);
  const AssayStructures s = checker.Check(Forward, Rt);
  const auto same = [](const Structure& x, const Structure& y) {
    return x.tm == y.tm && x.dg == y.dg && x.three_prime == y.three_prime;
  };
  EXPECT_TRUE(same(s.forward_hairpin, Model().Hairpin(Forward)));
  EXPECT_TRUE(same(s.reverse_hairpin, Model().Hairpin(Reverse)));
  // An "any" duplex pairs a primer's 3' end when it pairs that of either strand.
  EXPECT_TRUE(same(s.forward_self_any, Model().Dimer(Forward, Forward, DimerMode::Any).Either()));
  EXPECT_TRUE(same(s.reverse_self_any, Model().Dimer(Reverse, Reverse, DimerMode::Any).Either()));
  EXPECT_TRUE(same(s.forward_self_end, Model().Dimer(Forward, Forward, DimerMode::End1).First()));
  EXPECT_TRUE(same(s.reverse_self_end, Model().Dimer(Reverse, Reverse, DimerMode::End1).First()));
  EXPECT_TRUE(same(s.pair_any, Model().Dimer(Forward, Reverse, DimerMode::Any).Either()));
  EXPECT_TRUE(same(s.pair_end, PairEnd(Model(), Forward, Reverse)));
  EXPECT_TRUE(same(s.forward_rt_end, Model().Dimer(Forward, Rt, DimerMode::End1).First()));
  EXPECT_TRUE(same(s.rt_self_end, Model().Dimer(Rt, Rt, DimerMode::End1).First()));
  // A second design with another RT tail is not answered from the first one's memory.
  const char* other_rt = "GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGACGCGCGC";
  EXPECT_TRUE(same(checker.Check(Forward, other_rt).rt_self_end,
                   Model().Dimer(other_rt, other_rt, DimerMode::End1).First()));
}

TEST(PairEnd, TakesTheStrongestEndDuplexOnEitherStrandPair) {
  // Primer3 2.6.1 gives PAIR_COMPL_END_TH 21.72 from the reverse primer's 3' end and 25.07 and
  // 7.82 from duplexes of the complements.
  struct Case {
    const char* forward;
    double primer3_tm;
  };
  for (const Case& c : {Case{"GCGAATCGGACCCATTTAAA", 21.72}, Case{"GCGGCTCGGACTGAGCA", 25.07},
                        Case{"CGCGCCCCTGGGCCGG", 7.82}, Case{"GCGCGTAGCTTATCAGACTGA", 0}}) {
    EXPECT_NEAR(PairEnd(Model(), c.forward, Reverse).tm, c.primer3_tm, 1) << c.forward;
  }
}

}  // namespace
}  // namespace loopwright::thermo
