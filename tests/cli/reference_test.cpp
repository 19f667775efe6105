#include <gtest/gtest.h>

#include <sstream>

#include "batch/cross_reactivity.h"
#include "batch/reference_set.h"

namespace loopwright {
namespace {

// A hand-made reference around hsa-miR-21-5p's sequence (hsa-miR-T1). Its forward primer's
// microRNA part is the 16 letters before the anchor UGUUGA.
constexpr char Reference[] =
    ">hsa-miR-T1 MIMAT0000001 Homo sapiens miR-T1\n"
    "UAGCUUAUCAGA\nCUGAUGUUGA\n"                                        // over two lines
    ">hsa-miR-T2 MIMAT0000002 Homo sapiens\nUAGCUCAUCAGACUGAUGUUGA\n"   // 1 mismatch
    ">hsa-miR-T3 MIMAT0000003 Homo sapiens\nUAACUUAUGAGACUGAUGUUGA\n"   // 2 mismatches
    ">hsa-miR-T4 MIMAT0000004 Homo sapiens\nUAACUAAUGAGACUGAUGUUGA\n"   // 3 mismatches
    ">hsa-miR-T5 MIMAT0000005 Homo sapiens\nUAGCUUAUCAGACUCAUGUUGA\n"   // 1, at the 3' clamp
    ">hsa-miR-T6 MIMAT0000006 Homo sapiens\nUAGCUUAUCAGACUGAUGUUGC\n"   // other anchor
    ">mmu-miR-T7 MIMAT0000007 Mus musculus\nUAGCUUAUCAGACUGAUGUUGA\n"   // other species
    ">hsa-miR-T8 MIMAT0000008 Homo sapiens\ngcttatcagactgatgttga\n"     // 2 letters short, DNA
    ">hsa-miR-T9 MIMAT0000009 Homo sapiens\nUAGCUUAUCAGACUGAUGUUGA\n";  // same sequence

ReferenceSet ReadReference(const std::string& text) {
  std::istringstream in(text);
  return ReferenceSet::Read(in, "mature.fa");
}

TEST(ReferenceSet, FindsNamesExactlyOrLetterCaseAside) {
  const ReferenceSet reference = ReadReference(Reference);
  ASSERT_EQ(reference.Entries().size(), 9u);
  struct Case {
    std::string name;
    std::string found;
  };
  const Case cases[] = {
      {"hsa-miR-T1", "hsa-miR-T1"}, {"HSA-MIR-t2", "hsa-miR-T2"}, {"hsa-miR-T", ""}, {"", ""}};
  for (const Case& c : cases) {
    const ReferenceMirna* entry = reference.Find(c.name);
    EXPECT_EQ(entry == nullptr ? "" : entry->name, c.found) << c.name;
  }
  EXPECT_EQ(reference.Find("hsa-miR-T1")->sequence, u"UAGCUUAUCAGACUGAUGUUGA");
  EXPECT_EQ(reference.Find("hsa-miR-T8")->sequence, u"GCUUAUCAGACUGAUGUUGA");
  EXPECT_EQ(reference.Find("mmu-miR-T7")->species, "mmu");
}

TEST(ReferenceSet, SuggestsNamesThatGoOnFromTheOneGivenFirst) {
  const ReferenceSet reference = ReadReference(
      ">hsa-miR-2110 a\nACGUACGU\n>hsa-miR-21-5p b\nACGUACGU\n>hsa-miR-21-3p c\nACGUACGU\n"
      ">hsa-miR-22-5p d\nACGUACGU\n");
  EXPECT_EQ(reference.NearestNames("hsa-miR-21", 3),
            (std::vector<std::string>{"hsa-miR-21-3p", "hsa-miR-21-5p", "hsa-miR-2110"}));
  EXPECT_EQ(reference.NearestNames("hsa-miR-22-5q", 1), std::vector<std::string>{"hsa-miR-22-5p"});
}

TEST(ReferenceSet, ReadsTheFileAsTextWithItsMarkAndLineEnds) {
  const ReferenceSet reference =
      ReadReference("\xEF\xBB\xBF>hsa-miR-T1 a\rUAGCUU\rAUCAGA\r>hsa-miR-T2 b\r\nACGUAC\r\n");
  ASSERT_EQ(reference.Entries().size(), 2u);
  EXPECT_EQ(reference.Entries()[0].name, "hsa-miR-T1");
  EXPECT_EQ(reference.Entries()[0].sequence, u"UAGCUUAUCAGA");
  EXPECT_EQ(reference.Entries()[1].sequence, u"ACGUAC");
}

TEST(ReferenceSet, SuggestionsComeFromTheNameAndItsSpeciesHoweverLargeTheSet) {
  // Tens of thousands of names of other species around a few of the one asked for.
  std::string text;
  for (int i = 0; i < 40000; ++i)
    text += ">x" + std::to_string(i % 400) + "-miR-" + std::to_string(i) + "\nACGUACGU\n";
  text += ">hsa-miR-7-5p a\nACGUACGU\n>hsa-miR-17-5p b\nACGUACGU\n>hsa-miR-7-3p c\nACGUACGU\n";
  const ReferenceSet reference = ReadReference(text);
  EXPECT_EQ(reference.NearestNames("hsa-miR-7", 3),
            (std::vector<std::string>{"hsa-miR-7-3p", "hsa-miR-7-5p", "hsa-miR-17-5p"}));
  EXPECT_EQ(reference.NearestNames("hsa-miR-18-5p", 1), std::vector<std::string>{"hsa-miR-17-5p"});
  EXPECT_EQ(reference.NearestNames("mmu-miR-7", 3), std::vector<std::string>{});
}

TEST(ReferenceSet, FindsSpeciesLetterCaseAside) {
  const ReferenceSet reference = ReadReference(Reference);
  ASSERT_NE(reference.FindSpecies("HSA"), nullptr);
  EXPECT_EQ(*reference.FindSpecies("HSA"), "hsa");
  EXPECT_EQ(*reference.FindSpecies("Mmu"), "mmu");
  EXPECT_EQ(reference.FindSpecies("rno"), nullptr);
}

TEST(ReferenceSet, RefusesFilesThatAreNotReferenceSets) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "mature.fa: no microRNAs in it"},
      {"ACGU\n>a\nACGU\n", "mature.fa, line 1: sequence before any header"},
      {">a\nACGU\n>b\nAC#GU\n", "mature.fa, line 4: not a nucleotide sequence"},
      {"> \nACGU\n", "mature.fa, line 1: a header without a name"},
      {">hsa-miR-1\xff-5p x\nACGU\n", "mature.fa, line 1: not a text file (binary or not UTF-8)"},
  };
  for (const Case& c : cases) {
    try {
      ReadReference(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), c.error);
    }
  }
}

TEST(CrossReactivity, ListsSameSpeciesMicroRnasThePrimersWouldAlsoDetect) {
  const ReferenceSet reference = ReadReference(Reference);
  const Text mirna = u"UAGCUUAUCAGACUGAUGUUGA";
  EXPECT_EQ(FindCrossReactivity(reference, "hsa", "hsa-miR-T1", mirna, {16}),
            (std::vector<CrossReactivity>{
                {"hsa-miR-T2", 1}, {"hsa-miR-T3", 2}, {"hsa-miR-T8", 2}, {"hsa-miR-T9", 0}}));
  // Unnamed, the design is every entry of its own sequence.
  EXPECT_EQ(
      FindCrossReactivity(reference, "hsa", "", mirna, {16}),
      (std::vector<CrossReactivity>{{"hsa-miR-T2", 1}, {"hsa-miR-T3", 2}, {"hsa-miR-T8", 2}}));
  // A shorter primer part leaves out the mismatches before it.
  EXPECT_EQ(FindCrossReactivity(reference, "hsa", "hsa-miR-T1", mirna, {12}),
            (std::vector<CrossReactivity>{{"hsa-miR-T2", 1},
                                          {"hsa-miR-T3", 1},
                                          {"hsa-miR-T4", 2},
                                          {"hsa-miR-T8", 0},
                                          {"hsa-miR-T9", 0}}));
  EXPECT_EQ(FindCrossReactivity(reference, "mmu", "", mirna, {16}), std::vector<CrossReactivity>{});
}

}  // namespace
}  // namespace loopwright
