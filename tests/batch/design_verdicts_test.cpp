#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "batch/design_structures.h"
#include "batch/record_design.h"
#include "core/melting_temperature.h"

namespace loopwright {
namespace {

const DesignStructureChecker& Checker() {
  static const thermo::ThermoParameters parameters = thermo::ThermoParameters::Load();
  static const DesignStructureChecker checker(parameters, StructureOptions{});
  return checker;
}

DesignOutcome Designed(const std::string& mirna) {
  RecordDesignSettings settings;
  settings.structures = &Checker();
  DesignOutcome outcome;
  DesignRecord({"", "", mirna}, settings, outcome);
  return outcome;
}

TEST(DesignVerdicts, RandomMicroRnasWarnOnlyForExtendableStructuresHeldPastTheirThreshold) {
  std::mt19937 random(2005);
  std::uniform_int_distribution<int> length(18, 25);
  const thermo::VerdictThresholds thresholds;
  int designs = 0, rt_warnings = 0, warnings = 0;
  for (int k = 0; k < 1000; ++k) {
    std::string mirna;
    for (int n = length(random); n > 0; --n) mirna += "ACGU"[random() % 4];
    const DesignOutcome outcome = Designed(mirna);
    ASSERT_FALSE(outcome.refusal) << mirna;
    ++designs;
    for (std::size_t i = 0; i < thermo::StructureCheckCount; ++i) {
      const thermo::StructureCheck& check = thermo::StructureChecks[i];
      const thermo::CheckVerdict& verdict = outcome.verdicts[i];
      if (!verdict.warns) continue;
      ++warnings;
      rt_warnings += check.name == "rtSelfEnd";
      const bool makes_product =
          check.kind != thermo::CheckKind::Hairpin && check.first != thermo::Oligo::Rt;
      const double threshold =
          (makes_product ? thresholds.product_percent : thresholds.efficiency_percent) / 100;
      EXPECT_TRUE(verdict.extendable) << check.name << ' ' << mirna;
      EXPECT_GE(verdict.fraction, threshold) << check.name << ' ' << mirna;
      EXPECT_FALSE(verdict.reason.empty()) << check.name << ' ' << mirna;
    }
  }
  EXPECT_LT(rt_warnings, designs / 50);
  // The checks still find what can prime.
  EXPECT_GT(warnings, 0);
}

TEST(DesignVerdicts, TheHandMadeCases) {
  // A microRNA ending in GCGCGC: its RT primers' tails pair over all six letters.
  const DesignOutcome palindrome = Designed("UGAGGUAGUAGGUUGUAUAGUUGCGCGC");
  EXPECT_EQ(palindrome.structure_warnings, std::vector<std::string_view>{"rtSelfEnd"});
  // The worked example's 61 °C hairpin is a 2-bp stem with the 3' end free.
  const DesignOutcome example = Designed("UAGCUUAUCAGACUGAUGUUGA");
  EXPECT_GT(example.structures->forward_hairpin.tm, 61);
  EXPECT_TRUE(example.structure_warnings.empty());
}

TEST(DesignAlternatives, ForwardPrimersOfTheSameChemistryThatWarnNowhere) {
  std::mt19937 random(77);
  int offered = 0;
  for (int k = 0; k < 400; ++k) {
    std::string mirna;
    for (int n = 18 + static_cast<int>(random() % 8); n > 0; --n) mirna += "ACGU"[random() % 4];
    const DesignOutcome outcome = Designed(mirna);
    bool forward_warns = false;
    for (const std::string_view name : outcome.structure_warnings)
      forward_warns |= name != "rtSelfEnd";
    if (!forward_warns) {
      EXPECT_TRUE(outcome.alternatives.empty()) << mirna;
      continue;
    }
    EXPECT_LE(outcome.alternatives.size(), MaxAlternatives);
    offered += !outcome.alternatives.empty();
    const Text& dna = outcome.design.dna_form;
    const TextView region = TextView(dna).substr(0, dna.size() - AnchorLength);
    const double design_tm = ReadTm(outcome.design.forward_tm);
    for (const Alternative& alternative : outcome.alternatives) {
      const std::string primer = ToUtf8(alternative.forward_primer);
      EXPECT_NE(alternative.forward_primer, outcome.design.forward_primer) << mirna;
      // The microRNA part ends where the anchor begins, 0 to 2 letters from the design's start.
      std::size_t part = 0;
      while (part < region.size() && part < primer.size() &&
             alternative.forward_primer.end()[-1 - static_cast<long>(part)] ==
                 region.end()[-1 - static_cast<long>(part)]) {
        ++part;
      }
      EXPECT_GE(part + AlternativeReach, outcome.design.ForwardMirnaLength()) << primer;
      EXPECT_GE(alternative.forward_primer.size(), MinPrimerLength) << primer;
      const double tm = ReadTm(alternative.forward_tm);
      EXPECT_EQ(alternative.forward_tm, FormatTm(PrintedTm(alternative.forward_primer)));
      EXPECT_GE(tm, TmTarget) << primer;
      EXPECT_LE(tm, std::max(design_tm, TmTarget) + AlternativeTmSpread) << primer;
      EXPECT_FALSE(alternative.change.empty());
      // Judged as the design is, nothing warns.
      std::string rt;
      AppendUtf8(rt, outcome.design.rt_primer);
      const auto structures = Checker().Structures(primer, rt);
      EXPECT_TRUE(
          thermo::WarningNames(Checker().Judge(structures, primer.size(), rt.size())).empty())
          << primer;
    }
  }
  EXPECT_GT(offered, 0);
  // The RT primers' tails are the microRNA's own: nothing to offer.
  EXPECT_TRUE(Designed("UGAGGUAGUAGGUUGUAUAGUUGCGCGC").alternatives.empty());
}

TEST(DesignVerdicts, CrossReactivityIsJudgedInThePcrTheChecksAreGiven) {
  if (!std::filesystem::exists(LOOPWRIGHT_DEFAULT_MIRBASE)) GTEST_SKIP() << "no reference set";
  const ReferenceSet registry = ReferenceSet::ReadFile(LOOPWRIGHT_DEFAULT_MIRBASE);
  const auto listed = [&](const DesignStructureChecker& checker) {
    RecordDesignSettings settings;
    settings.names = settings.specificity = &registry;
    settings.species = "hsa";
    settings.structures = &checker;
    DesignOutcome outcome;
    DesignRecord({"hsa-let-7a-5p", "", "hsa-let-7a-5p"}, settings, outcome);
    EXPECT_FALSE(outcome.refusal);
    return outcome.cross_reactivity;
  };
  StructureOptions cooler;
  cooler.reactions.pcr.structure_celsius = 50;
  const DesignStructureChecker cooler_checker(thermo::ThermoParameters::Load(), cooler);
  const auto at_60 = listed(Checker());
  const auto at_50 = listed(cooler_checker);
  // Annealing 10 °C cooler lowers the floor of what is listed by as much: duplexes between
  // the two floors join the list, and those listed before stay, with the same Tm.
  ASSERT_GT(at_50.size(), at_60.size());
  for (const CrossReactivity& hit : at_60) {
    EXPECT_GE(hit.forward_tm, 40);
    EXPECT_TRUE(std::ranges::count(at_50, hit)) << hit.name;
  }
  const auto added =
      std::ranges::find_if(at_50, [](const auto& hit) { return hit.forward_tm < 40; });
  ASSERT_NE(added, at_50.end());
  EXPECT_GE(added->forward_tm, 30);
}

}  // namespace
}  // namespace loopwright
