#include "batch/mirna_sequence.h"

#include <gtest/gtest.h>

namespace loopwright {
namespace {

TEST(ReadMirnaSequence, AcceptsRnaOrDnaLettersInAnyCaseAndIgnoresBlanks) {
  struct Case {
    std::string input;
    Text sequence;
  };
  const Case cases[] = {
      {"UAGCUUAUCAGACUGAUGUUGA", u"UAGCUUAUCAGACUGAUGUUGA"},
      {"tagcttatcagactgatgttga", u"UAGCUUAUCAGACUGAUGUUGA"},
      {"UAG CUU\tAUC", u"UAGCUUAUC"},
      {"acgtAC", u"ACGUAC"},
  };
  for (const Case& c : cases) {
    const MirnaSequence result = ReadMirnaSequence(c.input);
    EXPECT_EQ(result.error, "") << c.input;
    EXPECT_EQ(result.sequence, c.sequence);
  }
}

TEST(ReadMirnaSequence, RefusesOtherCharactersAndShortSequencesSayingWhy) {
  struct Case {
    std::string input;
    std::string error;
  };
  const Case cases[] = {
      {"UAGCNUU", "invalid character 'N' at position 5"},
      {"UA GC-UU", "invalid character '-' at position 6"},
      {"UAG序列CUU", "invalid character '序' at position 4"},
      {"UAGCU\rA", "invalid character U+000D at position 6"},
      {"ACGUA", "too short: 5 letters, a design needs at least 6"},
      {"", "no sequence"},
      {" \t", "no sequence"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadMirnaSequence(c.input).error, c.error) << c.input;
}

}  // namespace
}  // namespace loopwright
